/*
 * Encodes text for href attributes in map pages. Addresses are canonicalised, have unsafe
 * characters escaped, backslashes turned into slashes and quote and angle characters
 * percent-encoded, then are attribute-escaped. File names keep only letters, digits and "-._~"
 * raw.
 */
#include "maps/MapHref.h"

#include "foundation/XmlEscape.h"
#include "platform/Url.h"

namespace {

// Two upper-case hex digits after "%": for example, '"' (0x22) becomes "%22".
void AppendEscape(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
}

} // namespace

std::string EncodeMapHref(std::string_view address) {
    // When canonicalize gives nothing, the raw address is escaped instead.
    const std::string text =
        url::escapeUnsafe(url::canonicalize(address).value_or(std::string(address)));
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        // A backslash becomes a path separator.
        case '\\': out += '/'; break;
        case '"':
        case '\'':
        case '<':
        case '>': AppendEscape(out, static_cast<unsigned char>(c)); break;
        default: out += c;
        }
    }
    // What is left to escape is "&" and bytes outside printable ASCII.
    return EscapeHtmlAttribute(out);
}

std::string EncodeFileNameHref(std::string_view fileName) {
    std::string out;
    out.reserve(fileName.size());
    for (const char ch : fileName) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved)
            out += ch;
        else
            AppendEscape(out, c);
    }
    return out;
}
