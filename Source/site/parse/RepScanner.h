#pragma once
// The robots.txt scanner: directives ("User-agent:", "Allow:", "Disallow:",
// any other "word:") and their values.
#include "site/parse/ScannerInput.h"
#include "site/parse/TokenStrings.h"

#include <cstdio>
#include <memory>

class CRepScanner {
public:
    // Reads file, with CR LF folded into LF.
    CRepScanner(std::FILE* file, CTokenStrings& strings);
    ~CRepScanner();
    CRepScanner(const CRepScanner&) = delete;
    CRepScanner& operator=(const CRepScanner&) = delete;

    // The next token and its text; 0 at the end of the input and after it.
    // A scanner failure throws a CMsgError and ends the input.
    int Next(TokenValue& value);
    int Line() const;

    struct Context;

private:
    std::unique_ptr<Context> m_context;
    void* m_scanner = nullptr;
    bool m_ended = false;
};
