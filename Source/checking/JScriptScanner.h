#pragma once
// The JavaScript scanner: tokens of the script grammar, with comments
// reported as they are read. It starts in script code; "</script>" leaves
// the script for markup, where the next "<script ...>" starts code again.
#include "checking/JScriptParser.h"
#include "site/parse/ScannerInput.h"
#include "site/parse/TokenStrings.h"

#include <cstdio>
#include <memory>
#include <string_view>

class IJsCommentSink {
public:
    // A comment's text without its markers; pos is where it starts.
    virtual void AddComment(JsPosition pos, std::string_view text) = 0;

protected:
    ~IJsCommentSink() = default;
};

class CJScriptScanner {
public:
    // Reads file, with CR LF folded into LF.
    CJScriptScanner(std::FILE* file, CTokenStrings& strings, IJsCommentSink& comments);
    ~CJScriptScanner();
    CJScriptScanner(const CJScriptScanner&) = delete;
    CJScriptScanner& operator=(const CJScriptScanner&) = delete;

    // The next token with its text and position; 0 at the end of the input
    // and after it. A scanner failure throws a CMsgError and ends the input.
    int Next(JsToken& token);
    // Where the scanner stands: the start of the token read last.
    JsPosition Position() const;
    // The text of the token read last.
    std::string_view TokenText() const;

    struct Context;

private:
    std::unique_ptr<Context> m_context;
    void* m_scanner = nullptr;
    bool m_ended = false;
};
