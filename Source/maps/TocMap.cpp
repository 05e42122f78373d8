/*
 * Builds, writes, prints and previews the table-of-contents list from m_entries, which Create
 * fills by collecting from the home page. WritePages wraps one line per entry in the template,
 * indenting by level and shrinking the font one point per level down to 8. PreparePages sets
 * m_linesPerPage from the printer font's line height, and PrintPage uses that value to pick its
 * slice of entries, so PreparePages runs before printing. DrawPreview instead sets 100 lines and
 * prints page 1. GetPageRect estimates a line's box from fixed browser metrics rather than from
 * the written page.
 */
#include "maps/TocMap.h"

#include "foundation/Prefs.h"
#include "foundation/Utf8.h"
#include "maps/MapPageStream.h"
#include "maps/PageLabels.h"
#include "maps/TemplateFile.h"
#include "maps/Traced.h"
#include "platform/gfx/Dc.h"
#include "platform/gfx/Palette.h"

#include <algorithm>

namespace {

constexpr int kSmallestPointSize = 8;
constexpr int kPreviewLines = 100;
constexpr int kPreviewInset = 10;
constexpr gfx::Rgb kBlue{0, 0, 255};

// What the browser's default font size (0 smallest to 4 largest) makes of
// the list's lines.
struct BrowserLineMetrics {
    int lineHeight;
    int newLineHeight; // a line with the what's-new icon
    int charWidth;
    int indent;
};
constexpr BrowserLineMetrics kBrowserLines[] = {
    {16, 20, 6, 8}, {16, 20, 6, 10}, {20, 21, 8, 12}, {21, 21, 9, 14}, {24, 24, 10, 16},
};
constexpr int kNewIconWidth = 25;

} // namespace

CTocMap::CTocMap(std::unique_ptr<CMapStyle> style) : CTextMap(std::move(style)) {}

void CTocMap::Create() {
    Traced("CTocMap::Create failed\n", [&] {
        // The entries are cleared first, so a repeated Create replaces the list rather than adding
        // to it.
        m_entries.clear();
        Collect(GetHomePage(), 0, m_entries);
    });
}

void CTocMap::WritePages(int /*flags*/) {
    // The template is opened and checked before the map page stream is made, so an invalid
    // template throws before any writing begins.
    const CTemplateFile page = OpenTemplate();
    CMapPageStream out(GetMapPagePath());
    WriteHeader(page, out);
    const int pointSize = GetStyle()->GetFontPointSize();
    bool anyNew = false;
    for (const TocMapEntry& entry : m_entries) {
        std::string line;
        for (int i = 0; i < entry.level; ++i)
            line += "&nbsp;&nbsp;&nbsp;";
        // The font size is the style's point size less the level, but never under 8. With
        // pointSize 12, level 2 gives 10, level 4 gives 8 and level 7 also gives 8.
        line += "<a href=\"" + PageHref(entry.page) + "\" " +
                FontStyleAttribute(std::max(pointSize - entry.level, kSmallestPointSize)) + ">" +
                PageLabel(entry.page) + "</a>";
        if (ShowsAsNew(*entry.page)) {
            line += NewIconTag();
            anyNew = true;
        }
        out << line << "<br>\n";
    }
    WriteFooter(page, out);
    out.Close();
    // The icon file is saved only when at least one line uses it.
    if (anyNew)
        SaveNewIconFile();
}

void CTocMap::PreparePages(CPrintInfo& info, gfx::Dc& dc, const gfx::Rect& printable) {
    // Measured with the font the lines are printed in, so that a tall map
    // font does not run past the page.
    dc.Save();
    dc.SelectFont(gfx::MakeFont(GetStyle()->GetLogFont(dc.LogPixelsY())));
    const int lineHeight = dc.TextExtent("M").height();
    dc.Restore();
    // Example: a printable height of 1000 with a line height of 24 gives 41 lines per page. A line
    // height of zero or less gives 1.
    m_linesPerPage = std::max(1, lineHeight > 0 ? printable.Height() / lineHeight : 1);
    const int count = static_cast<int>(m_entries.size());
    // Ceiling division: 100 entries at 41 lines per page give 3 pages, and an empty list still
    // gives 1 page.
    info.maxPage = std::max(1, (count + m_linesPerPage - 1) / m_linesPerPage);
}

void CTocMap::PrintPage(int page, gfx::Dc& dc, const gfx::Rect& rect) {
    Traced("CTocMap:PrintPage failed\n", [&] {
        dc.Save();
        dc.SetTextColor(kBlue);
        dc.SelectFont(gfx::MakeFont(GetStyle()->GetLogFont(dc.LogPixelsY())));
        const QSize m = dc.TextExtent("M");
        // Pages count from 1, and a page number below 1 prints as page 1. For example, page 2 at
        // 41 lines per page starts at entry 41.
        const std::size_t first = static_cast<std::size_t>(std::max(page - 1, 0)) *
                                  static_cast<std::size_t>(m_linesPerPage);
        // The last page may be short. A page past the end has first at or beyond end, so nothing
        // is drawn.
        const std::size_t end = std::min(m_entries.size(), first + m_linesPerPage);
        for (std::size_t i = first; i < end; ++i) {
            const TocMapEntry& entry = m_entries[i];
            // Each level indents by one "M" width, and each row is one "M" high.
            dc.TextOut({rect.left + entry.level * m.width(),
                        rect.top + static_cast<int>(i - first) * m.height()},
                       GetPageLabel(entry.page, GetStyle()->titleStyle));
        }
        dc.Restore();
    });
}

void CTocMap::DrawPreview(gfx::Dc& dc, const gfx::Rect& rect) {
    const gfx::SysColors& colors = gfx::GetSysColors();
    dc.FillRect(rect, colors.window);
    dc.SetBkColor(colors.window);
    dc.SetTextColor(colors.windowText);
    m_linesPerPage = kPreviewLines;
    // The inset moves only the left and top edges.
    PrintPage(1, dc,
              {rect.left + kPreviewInset, rect.top + kPreviewInset, rect.right, rect.bottom});
}

gfx::Rect CTocMap::GetPageRect(const CPage& page) const {
    const int size = g_thePrefs ? g_thePrefs->GetBrowserFontSize() : 0;
    // Font sizes outside 0 to 4 use the smallest metrics.
    const BrowserLineMetrics& metrics = kBrowserLines[size >= 0 && size <= 4 ? size : 0];
    int y = 0;
    for (const TocMapEntry& entry : m_entries) {
        const bool isNew = ShowsAsNew(*entry.page);
        if (entry.page == &page) {
            // Example at font size 2: level 2 gives left 20. A 10-character label adds 80, and the
            // new icon adds 25, for a right edge of 125.
            const int left = entry.level * metrics.indent - 4;
            const int length = static_cast<int>(
                CountUtf8Characters(GetPageLabel(entry.page, GetStyle()->titleStyle)));
            return {left, y, left + length * metrics.charWidth + (isNew ? kNewIconWidth : 0),
                    y + metrics.lineHeight};
        }
        // Every line before the page moves y down; a line with the new icon uses the taller
        // height.
        y += isNew ? metrics.newLineHeight : metrics.lineHeight;
    }
    // A page with no entry gets an empty rectangle.
    return {};
}
