#pragma once
// The quick test before a URL is matched against a wildcard pattern: every
// link found is tested against every blocked pattern.
#include "platform/AsciiNoCase.h"

#include <string_view>

// False when the pattern cannot match the URL: it is empty, or it does not
// end in "*" and ends in another letter than the URL (case ignored). Most
// URLs are told from most patterns ("*.zip", ...) by that alone.
inline bool MayMatchUrlPattern(std::string_view url, std::string_view pattern) {
    return !pattern.empty() &&
           (pattern.back() == '*' ||
            (!url.empty() && FoldAsciiCase(url.back()) == FoldAsciiCase(pattern.back())));
}
