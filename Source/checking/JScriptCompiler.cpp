/*
 * Forwards the grammar's document operations to the checker's document nodes, and each one does
 * nothing without a checker. It counts opened elements so that a parse cut short can be closed
 * back to where it started. Syntax errors and comments both become leaves: an "error" or "comment"
 * element holding the text.
 */
#include "checking/JScriptCompiler.h"

#include "checking/IDocumentNodes.h"
#include "foundation/Log.h"

CJScriptCompiler::CJScriptCompiler(std::FILE* file, std::string name, IDocumentNodes* checker)
    : m_scanner(file, m_strings, *this), m_name(std::move(name)), m_checker(checker) {}

int CJScriptCompiler::Lex(JsToken& token) { return m_scanner.Next(token); }

void CJScriptCompiler::SyntaxError(const char* message) {
    const JsPosition pos = m_scanner.Position();
    const std::string token(m_scanner.TokenText());
    // The token text can be empty at a syntax error, so the log prints "(null)" in its place.
    g_theLog.Printf(LOG_ERROR, "JavaScript %s (%s line %d) tokens: %s \n", message, m_name.c_str(),
                    pos.line, token.empty() ? "(null)" : token.c_str());
    AddLeaf("error", pos, message);
}

void CJScriptCompiler::AddComment(JsPosition pos, std::string_view text) {
    AddLeaf("comment", pos, text);
}

void CJScriptCompiler::AddLeaf(std::string_view name, JsPosition pos, std::string_view text) {
    OpenElement(name, pos);
    AddText(text);
    CloseElement();
}

void CJScriptCompiler::AddText(std::string_view text) {
    if (m_checker && !text.empty())
        m_checker->AddData(text);
}

void CJScriptCompiler::SetAttribute(std::string_view name, std::string_view value) {
    if (m_checker)
        m_checker->SetAttribute(name, value);
}

void CJScriptCompiler::OpenElement(std::string_view name, JsPosition pos) {
    // The count moves even without a checker, so CloseOpenElements stays in step with the opens
    // and closes the grammar made.
    ++m_openCount;
    if (m_checker)
        m_checker->OpenElement(name, pos.line, pos.column);
}

void CJScriptCompiler::CloseElement() {
    --m_openCount;
    if (m_checker)
        m_checker->CloseElement();
}

void CJScriptCompiler::CloseOpenElements() {
    while (m_openCount > 0)
        CloseElement();
}

void CJScriptCompiler::SetPosition(JsPosition pos) {
    if (m_checker)
        m_checker->SetPosition(pos.line, pos.column);
}
