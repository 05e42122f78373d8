#pragma once
// The script grammar's actions: each construct becomes an element or a leaf
// of the page document, through the checker's document operations. Without
// a checker the script is only parsed.
#include "checking/JScriptParser.h"
#include "checking/JScriptScanner.h"

#include <cstdio>
#include <string>

class IDocumentNodes;

class CJScriptCompiler : public CJScriptParser, private IJsCommentSink {
public:
    // name (the page's URL) is for the log.
    CJScriptCompiler(std::FILE* file, std::string name, IDocumentNodes* checker);

    void SyntaxError(const char* message) override;
    int Lex(JsToken& token) override;
    JsPosition CurrentPosition() const override { return m_scanner.Position(); }
    void AddLeaf(std::string_view name, JsPosition pos, std::string_view text) override;
    void AddText(std::string_view text) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void OpenElement(std::string_view name, JsPosition pos) override;
    void CloseElement() override;
    void SetPosition(JsPosition pos) override;
    // After a failure that ended the parse: closes what it left open.
    void CloseOpenElements();

private:
    void AddComment(JsPosition pos, std::string_view text) override;

    CJScriptScanner m_scanner;
    std::string m_name;
    IDocumentNodes* m_checker;
    int m_openCount = 0;
};
