/*
 * Lays the page tree into a fixed 30-row by 5-column grid of slots, then writes that grid as an
 * HTML table and draws it as a text preview. Create clears the grid and starts Place at the home
 * page, which recurses through visible children. WritePages and DrawPreview only read the slots.
 * The compact level decides when children step down a row rather than right a column.
 */
#include "maps/TableMap.h"

#include "maps/MapPageStream.h"
#include "maps/MapTreeWalk.h"
#include "maps/PageLabels.h"
#include "maps/TemplateFile.h"
#include "maps/Traced.h"
#include "platform/gfx/Dc.h"
#include "platform/gfx/Palette.h"
#include "site/model/Page.h"
#include "site/model/TreePageStruct.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

namespace {

constexpr int kBaseCompactLevel = 2;
constexpr int kPreviewInset = 10;
constexpr int kPreviewColumnPitch = 50;
constexpr int kPreviewRowPitch = 10;

} // namespace

// A map made by the reader has no style and starts at 0, and Read then sets the level from the
// stream; otherwise it is 2 plus the home page's bonus.
CTableMap::CTableMap(std::unique_ptr<CMapStyle> style)
    : CTextMap(std::move(style)),
      m_compactLevel(GetStyle() ? kBaseCompactLevel + HomeLevelBonus(GetHomePage()) : 0) {}

void CTableMap::Read(CObjIStream& in) {
    CTextMap::Read(in);
    m_compactLevel = in.ReadLong();
}

void CTableMap::Write(CObjOStream& out) const {
    CTextMap::Write(out);
    out.WriteLong(m_compactLevel);
}

void CTableMap::Create() {
    Traced("CTableMap::Create failed\n", [&] {
        // Clears every slot so pages from an earlier layout do not linger.
        m_slots = {};
        if (GetHomePage())
            Place(GetHomePage(), nullptr, 0, 0, 0);
    });
}

void CTableMap::Place(CPage* page, const TableMapSlot* from, int a, int row, int level) {
    // Column is one past a: the home page, placed with a = 0, lands in row 0, column 1, and Place
    // never fills column 0.
    const int c = a + 1;
    if (row >= kRows || c >= kColumns)
        return;
    TableMapSlot& slot = m_slots[row][c];
    // Children of different pages may meet in one slot: the earlier page
    // leaves the map, which must say so.
    if (slot.page && slot.page != page)
        SetPagesDropped(true);
    // from points at the parent's slot inside m_slots, whose address stays fixed for the map's
    // life.
    slot = {page, from, level};
    const CTreePageStruct* node = page->GetNode();
    if (!node)
        return;
    // row and k are local: with compact level 2, the home page's children each take the next row
    // in column 2, and a level-1 page's children run right along its row, in columns 3 and 4.
    int k = c;
    for (const CTreePageStruct* child = node->GetFirstVisibleChild(); child && child->GetPage();
         child = child->GetNextVisibleSibling()) {
        // Once the grid is full, every remaining sibling only marks the map as dropped, and
        // neither row nor k moves again.
        if (row >= kRows || k >= kColumns) {
            SetPagesDropped(true);
            continue;
        }
        if (MayDescend(level))
            Place(child->GetPage(), &slot, k, row, level + 1);
        // The step happens even when MayDescend refused the child, so an unplaced child still uses
        // up its row or column.
        if (level + 1 < m_compactLevel)
            ++row;
        else
            ++k;
    }
}

void CTableMap::WritePages(int /*flags*/) {
    const CTemplateFile page = OpenTemplate();
    CMapPageStream out(GetMapPagePath());
    WriteHeader(page, out);
    out << "<table border=0>\n";
    bool anyNew = false;
    // Empty slots write no cell, so a row's cells shift left in the HTML table, and rows without
    // pages still write an empty row.
    for (const auto& row : m_slots) {
        out << "<tr>\n";
        for (const TableMapSlot& slot : row) {
            if (!slot.page)
                continue;
            std::string cell =
                "<td><a href=\"" + PageHref(slot.page) + "\">" + PageLabel(slot.page) + "</a>";
            if (ShowsAsNew(*slot.page)) {
                cell += NewIconTag();
                anyNew = true;
            }
            out << cell << "</td>\n";
        }
        out << "</tr>\n";
    }
    out << "</table>\n";
    WriteFooter(page, out);
    out.Close();
    // The new-page icon file is written only when some cell used its tag.
    if (anyNew)
        SaveNewIconFile();
}

void CTableMap::DrawPreview(gfx::Dc& dc, const gfx::Rect& rect) {
    Traced("CTableMap:DrawPreview failed\n", [&] {
        dc.Save();
        dc.FillRect(rect, gfx::GetSysColors().window);
        dc.SetTextColor({0, 0, 255});
        dc.SelectFont(UnderlinedPreviewFont());
        // A slot at row 2, column 3 is drawn at (left + 160, top + 30): a 10-pixel inset, 50 per
        // column and 10 per row.
        for (int i = 0; i < kRows; ++i)
            for (int j = 0; j < kColumns; ++j)
                if (const CPage* page = m_slots[i][j].page)
                    dc.TextOut({rect.left + kPreviewInset + j * kPreviewColumnPitch,
                                rect.top + kPreviewInset + i * kPreviewRowPitch},
                               GetPageLabel(page, GetStyle()->titleStyle));
        dc.Restore();
    });
}
