/*
 * Turns text into the forms used in unit names and unit file lines. Escape and Unescape convert
 * names to and from an escaped form in which '/' becomes '-' and other characters become \x plus
 * two lowercase hex digits. QuoteArgument wraps an argument in double quotes, while LiteralValue
 * and IsOneLine keep a value on one line with percent signs doubled.
 */
#include "dialogs/SystemdUnits.h"

#include <cstdio>

namespace units {

namespace {

bool IsKept(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' ||
           c == '_' || c == '.';
}

// Only lowercase hex digits count, matching the %02x that Escape writes.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool HasControl(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

} // namespace

std::string Escape(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // Because '/' becomes '-', a '-' in the name itself is hex escaped: "a/b-c" gives
        // "a-b\x2dc". A leading '.' is escaped as well.
        if (c == '/') {
            out += '-';
        } else if (IsKept(c) && !(i == 0 && c == '.')) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
            out += hex;
        }
    }
    return out;
}

std::optional<std::string> Unescape(std::string_view escaped) {
    std::string out;
    for (size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        if (c == '-') {
            out += '/';
        } else if (c == '\\') {
            // A backslash must be followed by 'x' and two more characters.
            if (i + 3 >= escaped.size() || escaped[i + 1] != 'x')
                return std::nullopt;
            const int high = HexValue(escaped[i + 2]), low = HexValue(escaped[i + 3]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 3;
        } else if (IsKept(c)) {
            out += c;
        } else {
            return std::nullopt;
        }
    }
    // Only the one form Escape makes names this task.
    if (Escape(out) != escaped)
        return std::nullopt;
    return out;
}

std::optional<std::string> QuoteArgument(std::string_view text) {
    // Any control character, newline included, refuses the whole text.
    if (HasControl(text))
        return std::nullopt;
    std::string out = "\"";
    for (char c : text) {
        // Backslash and double quote get a backslash, while '%' and '$' are doubled: 5% off$
        // becomes "5%% off$$" inside the quotes.
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '%': out += "%%"; break;
        case '$': out += "$$"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

std::optional<std::string> LiteralValue(std::string_view text) {
    if (!IsOneLine(text))
        return std::nullopt;
    std::string out;
    for (char c : text)
        out += c == '%' ? std::string("%%") : std::string(1, c);
    return out;
}

bool IsOneLine(std::string_view text) {
    // Empty text counts as one line; text ending in a backslash does not.
    return !HasControl(text) && (text.empty() || text.back() != '\\');
}

} // namespace units
