#pragma once
// The robots.txt grammar: records of User-agent lines followed by rule lines.
// The generated parser calls these operations; CRepCompiler implements them.
#include "site/parse/TokenStrings.h"

#include <string_view>

class CRepParser {
public:
    CRepParser() = default;
    virtual ~CRepParser() = default;
    CRepParser(const CRepParser&) = delete;
    CRepParser& operator=(const CRepParser&) = delete;

    // Runs the generated parser: 0 when the input was accepted, 1 when a
    // syntax error ended it, 2 when the parser stack overflowed.
    int Parse();

    std::string_view Text(TokenValue value) const { return m_strings.Text(value); }

    virtual void Error(const char* message) = 0;
    // The next token; 0 ends the input.
    virtual int Lex(TokenValue& value) = 0;
    // Whether the record being read applies to this program.
    virtual void SetApplies(bool applies) = 0;
    virtual void AddAllow(std::string_view path) = 0;
    virtual void AddRule(std::string_view path) = 0;

protected:
    // The texts of the tokens on the parser's stack (filled by the scanner).
    CTokenStrings m_strings;
};
