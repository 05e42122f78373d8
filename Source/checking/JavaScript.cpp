/*
 * Runs one script through the compiler and turns any CError into log lines, so a failed parse
 * never reaches the caller.
 */
#include "checking/JavaScript.h"

#include "checking/JScriptCompiler.h"
#include "foundation/Error.h"
#include "foundation/Log.h"

CJavaScript::CJavaScript(std::string name, std::FILE* file, IDocumentNodes* checker)
    : m_name(std::move(name)), m_file(file), m_checker(checker) {}

void CJavaScript::Parse() {
    try {
        CJScriptCompiler compiler(m_file, m_name, m_checker);
        try {
            compiler.Parse();
        } catch (const CError&) {
            // Closes what the parse left open before the compiler and its scanner go out of scope.
            compiler.CloseOpenElements();
            throw;
        }
    } catch (const CError& error) {
        g_theLog.Printf(LOG_ERROR, "CJavaScript::Parse caught unexpected error\n");
        g_theLog.Printf(LOG_ERROR, "%s\n", error.what());
    }
}
