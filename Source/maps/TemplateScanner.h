#pragma once
// The scanner of HTML template files: the marker comments that the map
// writers replace, the head tag and line ends; every other byte is text.
#include <cstdio>
#include <memory>
#include <string_view>

enum TemplateToken : int {
    kTemplateEnd = 0,
    kTemplateText = 1, // one byte
    kTemplateHead = 2, // "<head>"
    kTemplateMapMarker = 3,
    kTemplateSiteTitle = 4,
    kTemplateLineEnd = 5, // CR LF, LF or CR
    kTemplateAppTitle = 6,
};

class CTemplateScanner {
public:
    // Reads file as it is (line ends are tokens of their own).
    explicit CTemplateScanner(std::FILE* file);
    ~CTemplateScanner();
    CTemplateScanner(const CTemplateScanner&) = delete;
    CTemplateScanner& operator=(const CTemplateScanner&) = delete;

    // The next token; kTemplateEnd at the end of the input and after it. A
    // failed read throws a CMsgError and ends the input.
    int Next();
    // The bytes of the last token, valid until the next call.
    std::string_view Text() const;

    struct Context;

private:
    std::unique_ptr<Context> m_context;
    void* m_scanner = nullptr;
    bool m_ended = false;
};
