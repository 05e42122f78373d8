#pragma once
// The HTML scanner: splits a page into the few tokens that matter for its
// links (tags and attributes that carry links, titles, declarations) and
// steps over everything else.
#include "site/parse/ScannerInput.h"
#include "site/parse/TokenStrings.h"

#include <cstdio>
#include <memory>
#include <string_view>

// What the scanner tells its owner besides tokens.
class IHtmlScanEvents {
public:
    // A markup problem the scanner steps over (code E_brokenAttr,
    // E_brokenWordDoc or E_unexpectedToken) with the text where it was found.
    virtual void ScanError(int code, std::string_view text) = 0;
    // "<?xml" or an xmlns attribute: the page is an XML document.
    virtual void MarkXml() = 0;

protected:
    ~IHtmlScanEvents() = default;
};

class CHtmlScanner {
public:
    // Reads a file or bytes in memory, with CR LF folded into LF.
    CHtmlScanner(CScannerInput input, CTokenStrings& strings, IHtmlScanEvents& events);
    ~CHtmlScanner();
    CHtmlScanner(const CHtmlScanner&) = delete;
    CHtmlScanner& operator=(const CHtmlScanner&) = delete;

    // The next token and its text; 0 at the end of the input and after it.
    // A scanner failure throws a CMsgError and ends the input.
    int Next(TokenValue& value);
    // Skips the rest of a script element: the next token is the
    // T_endScript of "</script", or the end of the input.
    void SkipScript();
    // Off, every step is left to the flex rules, none is taken by hand: the
    // rules are the definition the hand-taken steps are tested against.
    void SetStepsByHand(bool on);

    // Where the last token ends: its line and the column of its last byte
    // (both from 1).
    int Line() const;
    int Column() const;

    struct Context;

private:
    std::unique_ptr<Context> m_context;
    void* m_scanner = nullptr;
    bool m_ended = false;
};
