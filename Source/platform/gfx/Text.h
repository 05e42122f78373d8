#pragma once
// Laying text out in a rectangle the way the map and print code expect:
// GDI's DrawText format bits, word wrap at blanks and the end ellipsis.
#include <QFontMetrics>
#include <QString>

#include <vector>

namespace gfx {

// DrawText format bits, with the numbers of the Windows API.
enum : unsigned {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4, // single lines only
    DT_BOTTOM = 0x8,  // single lines only
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_END_ELLIPSIS = 0x8000,
};

struct TextLine {
    QString text;
    int width = 0; // logical units
};

struct TextLayout {
    std::vector<TextLine> lines;
    int widest = 0; // the widest line or, unwrapped, the widest word
};

// Lines of text for a box `width` wide. Without DT_SINGLELINE, line ends
// start new lines; with DT_WORDBREAK, lines wrap at blanks, and a word wider
// than the box stands on a line of its own (cut by the box). With
// DT_END_ELLIPSIS a text's last word, or a single line, that does not fit
// ends in "..." within the box. Without DT_NOPREFIX "&x" is "x" and "&&" "&".
TextLayout LayoutText(const QFontMetrics& metrics, const QString& text, int width, unsigned format);

} // namespace gfx
