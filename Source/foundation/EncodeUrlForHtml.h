#pragma once
// Addresses written into generated pages (map hrefs, image sources).
#include <string>

// The address canonicalised (mode 2: escapes decoded, nothing encoded;
// any other mode: characters a request may not hold raw escaped), "\" made
// "/", and "&" written "&amp;" when the address holds no ";" before its
// end. A quote, apostrophe, "<" or ">" never comes out raw, so the result is
// safe inside double- and single-quoted attributes.
std::string EncodeUrlForHtml(const std::string& address, int mode);
