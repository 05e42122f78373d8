/*
 * Splits SGML parser message lines into place, message number, type and text, and derives rule ids
 * and descriptions from those parts. ParseSgmlMessageLine masks unprintable bytes first. It then
 * finds ":LINE:COL:" by its shape, and after that the "[MODULE.]NUMBER:T:" field through
 * NumberAndType. Whatever remains is the text, which ParserRuleId and ParserRuleDescription take
 * as it comes back.
 */
#include "checking/SgmlMessage.h"

#include <charconv>
#include <cstdio>

namespace {

bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::size_t Digits(std::string_view text) {
    std::size_t count = 0;
    while (count < text.size() && text[count] >= '0' && text[count] <= '9')
        ++count;
    return count;
}

// The length of "[MODULE.]NUMBER:T:" at the start of text, or 0.
std::size_t NumberAndType(std::string_view text) {
    const std::size_t colon = text.find(':');
    // Example: "m.338:E: text" has its first colon at 5, then 'E' and ':', so 8 is returned. The
    // type letter must be one of I, W, Q, X or E.
    if (colon == std::string_view::npos || colon + 2 >= text.size() || text[colon + 2] != ':' ||
        std::string_view("IWQXE").find(text[colon + 1]) == std::string_view::npos)
        return 0;
    std::string_view field = text.substr(0, colon);
    if (const std::size_t dot = field.find('.'); dot != std::string_view::npos)
        field.remove_prefix(dot + 1);
    return !field.empty() && Digits(field) == field.size() ? colon + 3 : 0;
}

int Number(std::string_view digits) {
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

} // namespace

CSgmlMessageLine ParseSgmlMessageLine(std::string_view raw) {
    std::string line(raw);
    // char may be signed, so bytes at 0x80 and above compare below 0x20 and also become '?'.
    for (char& c : line)
        if (c < 0x20 || c > 0x7E)
            c = '?';
    CSgmlMessageLine result;
    std::string_view rest = line;
    // The place: the first ":LINE:COL:" after the file name, which may hold
    // ':'; a message about no place starts with its number.
    for (std::size_t colon = NumberAndType(rest) ? std::string_view::npos : rest.find(':');
         colon != std::string_view::npos; colon = rest.find(':', colon + 1)) {
        std::string_view tail = rest.substr(colon + 1);
        const std::size_t lineDigits = Digits(tail);
        if (lineDigits == 0 || tail.size() <= lineDigits || tail[lineDigits] != ':')
            continue;
        const std::string_view afterLine = tail.substr(lineDigits + 1);
        const std::size_t columnDigits = Digits(afterLine);
        if (columnDigits == 0 || afterLine.size() <= columnDigits || afterLine[columnDigits] != ':')
            continue;
        result.line = Number(tail.substr(0, lineDigits));
        result.column = Number(afterLine.substr(0, columnDigits));
        rest = afterLine.substr(columnDigits + 1);
        break;
    }
    if (const std::size_t length = NumberAndType(rest)) {
        const std::string_view field = rest.substr(0, length - 3);
        const std::size_t dot = field.find('.');
        result.number = field.substr(dot == std::string_view::npos ? 0 : dot + 1);
        result.type = rest[length - 2];
        rest.remove_prefix(length);
    }
    if (rest.starts_with(' '))
        rest.remove_prefix(1);
    result.text = rest;
    // These three numbers get one id, because ParserRuleId returns early for an entity and so
    // ignores the entity names in their texts.
    if (result.number == "25" || result.number == "325" || result.number == "338") {
        result.number = "ValEntity";
        result.entity = true;
    }
    return result;
}

std::string ParserRuleId(std::string_view number, std::string_view text, bool entity) {
    std::string id = "W3cHtml";
    if (!number.empty()) {
        id += number;
    } else {
        for (char c : text)
            if (IsAsciiAlnum(c))
                id += c;
    }
    if (entity)
        return id;
    // Example: number "108" with text 'no attribute "A-B" in 3' gives "W3cHtml108-A2dB3". The '-'
    // is added at the opening quote, the quoted '-' becomes hex 2d, and the 3 outside the quotes
    // is kept.
    bool quoted = false;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"') {
            quoted = !quoted;
            if (quoted)
                id += '-';
        } else if (byte >= 0x80) {
            continue;
        } else if (quoted) {
            if (IsAsciiAlnum(c)) {
                id += c;
            } else {
                char hex[3];
                std::snprintf(hex, sizeof hex, "%2.2x", byte);
                id += hex;
            }
        } else if (c >= '0' && c <= '9') {
            id += c;
        }
    }
    return id;
}

std::string ParserRuleDescription(std::string_view text) {
    std::string description(text);
    // Leading blanks are kept: "  foo" becomes "  Foo.", and an empty text becomes ".".
    const std::size_t first = description.find_first_not_of(' ');
    if (first != std::string::npos && description[first] >= 'a' && description[first] <= 'z')
        description[first] = static_cast<char>(description[first] - 'a' + 'A');
    if (description.empty() || description.back() != '.')
        description += '.';
    return description;
}
