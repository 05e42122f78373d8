#pragma once
// The HTML link grammar: tags, their attribute lists and the few attributes
// that carry links. The generated parser calls these operations at its
// reductions; CHtmlCompiler implements them on a page.
#include "site/parse/TokenStrings.h"

#include <string_view>

class CHtmlParser {
public:
    CHtmlParser() = default;
    virtual ~CHtmlParser() = default;
    CHtmlParser(const CHtmlParser&) = delete;
    CHtmlParser& operator=(const CHtmlParser&) = delete;

    // Runs the generated parser: 0 when the input was accepted, 1 when a
    // syntax error ended it, 2 when the parser stack overflowed.
    int Parse();

    std::string_view Text(TokenValue value) const { return m_strings.Text(value); }

    virtual void Error(const char* message) = 0;
    // The next token; 0 ends the input. recovering: the parser is
    // recovering from a syntax error.
    virtual int Lex(TokenValue& value, bool recovering) = 0;
    // An anchor's href.
    virtual void AttrURL(std::string_view value, int linkType) = 0;
    virtual void AttrISMAP() = 0;
    virtual void AttrRel(std::string_view value) = 0;
    virtual void AttrRev(std::string_view value) = 0;
    virtual void AttrTitle(std::string_view value) = 0;
    virtual void MetaName(std::string_view value) = 0;
    virtual void MetaHttpEquiv(std::string_view value) = 0;
    virtual void MetaContent(std::string_view value) = 0;
    // Any other attribute of a META element ("charset").
    virtual void MetaAttr(std::string_view name, std::string_view value) = 0;
    // The end of a META element.
    virtual void AddMeta() = 0;
    virtual void ParamName(std::string_view value) = 0;
    virtual void ParamValue(std::string_view value) = 0;
    // The end of a PARAM element.
    virtual void AddParam() = 0;
    // "</a": commits the pending anchor.
    virtual void EndAnchor() = 0;
    // A link other than an anchor's (BASE, FRAME, AREA, META refresh,
    // PARAM); fromArea for an AREA element's href.
    virtual void AddURL(std::string_view value, int linkType, bool fromArea) = 0;
    virtual void StartApplet() = 0;
    virtual void EndTitle(std::string_view text) = 0;
    // At the end of a SCRIPT start tag: the script body is skipped.
    virtual void StartScript() = 0;
    // A markup problem, by its error code (E_...).
    virtual void ReportError(int code) = 0;
    virtual void DocType(std::string_view text) = 0;
    virtual void AttrOnClick() = 0;

protected:
    // The texts of the tokens on the parser's stack (filled by the scanner).
    CTokenStrings m_strings;
};
