#pragma once
// The JavaScript grammar. It finds no links: its reductions describe the
// script's structure (functions, blocks, statements, expressions and their
// leaves) through the operations below, which CJScriptCompiler writes into
// the page document.
#include "site/parse/TokenStrings.h"

#include <string_view>

// Where a token starts in the script (line and column from 1).
struct JsPosition {
    int line = 0;
    int column = 0;
};

// A token's text and position; the parser copies its values with memcpy.
struct JsToken {
    TokenValue text;
    JsPosition pos;
};

class CJScriptParser {
public:
    CJScriptParser() = default;
    virtual ~CJScriptParser() = default;
    CJScriptParser(const CJScriptParser&) = delete;
    CJScriptParser& operator=(const CJScriptParser&) = delete;

    // Runs the generated parser: 0 when the script was accepted (syntax
    // errors it recovered from included), 1 when a syntax error ended it,
    // 2 when the parser stack overflowed.
    int Parse();

    std::string_view Text(const JsToken& token) const { return m_strings.Text(token.text); }

    // A syntax error, in the parser's verbose words.
    virtual void SyntaxError(const char* message) = 0;
    // The next token; 0 ends the input.
    virtual int Lex(JsToken& token) = 0;
    // Where the token read last starts.
    virtual JsPosition CurrentPosition() const = 0;
    // An element closed at once, holding text.
    virtual void AddLeaf(std::string_view name, JsPosition pos, std::string_view text) = 0;
    // Appends text to the current element.
    virtual void AddText(std::string_view text) = 0;
    virtual void SetAttribute(std::string_view name, std::string_view value) = 0;
    virtual void OpenElement(std::string_view name, JsPosition pos) = 0;
    // Closes the current element.
    virtual void CloseElement() = 0;
    // Moves the current element's position.
    virtual void SetPosition(JsPosition pos) = 0;

protected:
    // The texts of the tokens on the parser's stack (filled by the scanner).
    CTokenStrings m_strings;
};
