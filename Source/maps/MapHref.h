#pragma once
// Link targets written into the attributes of map pages. Addresses come
// from crawled pages and file names from the user: neither may end an
// attribute, start an element or be read as a fragment or an escape.
#include <string>
#include <string_view>

// A page's address for an href: canonicalised, characters a request may
// not hold raw escaped, "\" made "/", quotes, "<" and ">" percent-encoded
// and "&" written "&amp;". Safe in single- and double-quoted attributes.
std::string EncodeMapHref(std::string_view address);

// A file beside the map page (its image, a sub-map page) as a relative
// URL: every byte but letters, digits and "-._~" percent-encoded, so "#",
// "%", "?", blanks and quotes stay part of the name.
std::string EncodeFileNameHref(std::string_view fileName);
