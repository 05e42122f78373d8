#pragma once
// An HTML template: the page that map writers wrap around a map. The map
// goes where the first map marker stands; the title and version markers are
// replaced on the way out, and every line end is written as LF.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// The program's own template: "Template.htm" in the templates folder.
std::string GetBuiltInTemplatePath();

class CTemplateFile {
public:
    // Reads the template at path (whole: templates are small). One that
    // cannot be read, or is no file: CTemplateError ERR_TEMPLATE_MISSING
    // naming the path.
    explicit CTemplateFile(std::string path);
    // The template read from path.
    CTemplateFile(std::string path, std::string_view text);

    const std::string& GetPath() const { return m_path; }

    // True when the template holds a map marker and is UTF-8 text (the
    // maps put UTF-8 into it).
    bool CheckValid() const;
    // When the template is not valid: CTemplateError ERR_TEMPLATE_SAVE.
    void RequireValid() const;

    // The text before the first map marker, or all of it without one.
    void OutputHeader(std::ostream& out) const;
    // The text after the first map marker (further map markers left out).
    void OutputFooter(std::ostream& out) const;

private:
    struct Piece {
        int token; // a text run (kTemplateText) or a marker
        std::string text;
    };

    void Scan(std::string_view text);
    void Output(std::ostream& out, std::size_t begin, std::size_t end) const;

    std::string m_path;
    std::vector<Piece> m_pieces;
    std::size_t m_firstMarker = 0; // m_pieces.size() when there is none
    bool m_utf8 = true;
};
