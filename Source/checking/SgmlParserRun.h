#pragma once
// One run of the SGML parser over an input of the program's own naming,
// against the program's catalogs only. A page names no storage of its own:
// a system identifier it declares in the formal form ("<OSFD>0",
// "<OSFILE>/etc/passwd", "<URL>…", "<LITERAL>…") is refused before the
// parser's entity manager sees it, and every identifier a look-up yields
// must name plain files, which the parser then reads from the catalogs'
// folder only.
#include <OpenSP/config.h>

#include <OpenSP/SGMLApplication.h>

#include <csignal>
#include <memory>
#include <string>
#include <string_view>

class CSgmlParserRun {
public:
    struct Options {
        std::string catalog;   // the catalog file, "" for none
        std::string searchDir; // the one folder files may be read from
        bool xml = false;      // the parser's warnings for XML
    };

    explicit CSgmlParserRun(const Options& options);
    ~CSgmlParserRun();
    CSgmlParserRun(const CSgmlParserRun&) = delete;
    CSgmlParserRun& operator=(const CSgmlParserRun&) = delete;

    // Parses input (e.g. "<OSFD encoding='utf-8'>5") into the application's
    // events and messages, none of them printed; once only.
    void Parse(std::string input, SGMLApplication& application);
    // Ends the parse at its next event; callable from the application's events.
    void Halt() { m_cancel = 1; }

    // Whether a system identifier a page declares may go to the catalogs:
    // not when it is in the formal form (its first character, after blanks, '<').
    static bool IsPageSystemIdAllowed(std::u32string_view declared);
    // Whether a system identifier the catalogs yield names files only.
    static bool NamesFilesOnly(std::u32string_view generated);

private:
    struct App;
    std::unique_ptr<App> m_app;
    volatile std::sig_atomic_t m_cancel = 0;
};
