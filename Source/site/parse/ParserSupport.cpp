/*
 * Builds the messages the generated parsers report: the skeleton's stack exhaustion text renamed,
 * and a syntax-error line listing the expected token names.
 */
#include "site/parse/ParserSupport.h"

#include <cstring>
#include <string_view>

const char* ParserText(const char* text) {
    return std::strcmp(text, "memory exhausted") == 0 ? "parser stack overflow" : text;
}

std::string FormatSyntaxError(const char* const* expected, int count) {
    std::string message = "parse error";
    for (int i = 0; i < count; ++i) {
        std::string_view name = expected[i];
        // Only a name that both starts and ends with a quote is unwrapped. For example, "\"=\""
        // becomes =.
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        message += i == 0 ? ", expecting `" : " or `";
        message += name;
        message += '\'';
    }
    return message;
}
