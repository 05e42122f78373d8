/*
 * Builds the escaped text byte by byte: backslash escapes for the backslash, quotes and line ends,
 * and hex escapes for angle brackets, control bytes and the UTF-8 forms of U+2028 and U+2029.
 */
#include "foundation/JsEscape.h"

namespace {

void AppendHex(std::string& out, const char* prefix, unsigned value, int digits) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += prefix;
    // Writes the digits starting from the most significant nibble: value 0x3C with 2 digits gives
    // "3" then "C".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kHex[(value >> shift) & 0xF];
}

} // namespace

std::string EscapeJsString(std::string_view text) {
    std::string out;
    // Reserves an eighth more for escapes; longer output simply reallocates.
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\'': out += "\\'"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '<':
        case '>': AppendHex(out, "\\x", c, 2); break;
        default:
            if (c < 0x20 || c == 0x7F) {
                AppendHex(out, "\\x", c, 2);
            } else if (c == 0xE2 && i + 2 < text.size() && text[i + 1] == '\x80' &&
                       (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
                AppendHex(out, "\\u", text[i + 2] == '\xA8' ? 0x2028u : 0x2029u, 4);
                i += 2;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}
