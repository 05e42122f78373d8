/*
 * Prepares an address for an HTML attribute: it is canonicalised, optionally escaped, then mapped
 * character by character.
 */
#include "foundation/EncodeUrlForHtml.h"

#include "platform/Url.h"

std::string EncodeUrlForHtml(const std::string& address, int mode) {
    std::string text = url::canonicalize(address).value_or(address);
    if (mode != 2)
        text = url::escapeUnsafe(text);

    const std::size_t semicolon = text.find(';');
    // Example: "a?x=1&y=2" becomes "a?x=1&amp;y=2", while "a?x=1&amp;y=2" has a ";" before its end
    // and keeps its "&" unchanged.
    const bool ampersandsAreRaw = text.find('&') != std::string::npos &&
                                  (semicolon == std::string::npos || semicolon + 1 == text.size());
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        switch (c) {
        case '\\': out += '/'; break;
        case '&': out += ampersandsAreRaw ? "&amp;" : "&"; break;
        case '"': out += "%22"; break;
        case '\'': out += "%27"; break;
        case '<': out += "%3C"; break;
        case '>': out += "%3E"; break;
        default: out += c; break;
        }
    }
    return out;
}
