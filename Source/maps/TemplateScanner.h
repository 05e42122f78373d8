#pragma once
// The scanner of HTML template files: the marker comments that the map
// writers replace, the head tag and line ends; every other byte is text.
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
    // Scans text as it is (line ends are tokens of their own). The whole
    // text is in memory, so that a long token costs no refills.
    explicit CTemplateScanner(std::string_view text);
    ~CTemplateScanner();
    CTemplateScanner(const CTemplateScanner&) = delete;
    CTemplateScanner& operator=(const CTemplateScanner&) = delete;

    // The next token; kTemplateEnd at the end of the input and after it.
    int Next();
    // The bytes of the last token, valid until the next call.
    std::string_view Text() const;

private:
    void* m_scanner = nullptr;
    bool m_ended = false;
};
