/*
 * Builds and draws the page cloud as one flat list of cells, each holding its page, level, sub-map
 * number, box and the index of its parent cell. Redraw makes the per-level fonts, then Layout
 * walks the tree from the home page, and DrawLayout is given a callback that moves every cell.
 * Draw, Save, GetPageRect and CountProgressSteps all work from that list, so Layout must run
 * before them. Draw reads m_fonts through FontOf, so MakeLevelFonts must come first. Read and
 * Write store the level limit after the base map's data.
 */
#include "maps/CloudMap.h"

#include "foundation/Progress.h"
#include "foundation/StackSpace.h"
#include "maps/CellGeometry.h"
#include "maps/MapIconLists.h"
#include "maps/MapTreeWalk.h"
#include "maps/PageLabels.h"
#include "maps/PrintPages.h"
#include "maps/Traced.h"
#include "platform/gfx/Text.h"
#include "site/model/Page.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Levels a page cloud shows before its sub-maps, before the home page's
// bonus level; deeper levels only decide which pages get sub-maps.
constexpr int kLevelLimit = 13;
// Children stand on this many more pixels of radius each once the home
// page has kCrowded children or more.
constexpr int kCrowded = 9;
// From this many children on, they stand alternately nearer and farther.
constexpr int kStaggered = 17;
// The first child's angle, so that no child stands straight below.
constexpr double kFirstAngle = 0.4487989505;
constexpr double kPi = 3.1415926535;
constexpr double kTwoPi = 6.283185307;
// A preview lays out the home page and two levels below it.
constexpr int kPreviewLevels = 3;
constexpr gfx::Rgb kLineColor{204, 204, 204};

// True when node has at least one visible child; PreparePrinting passes it to CollectPrintPages.
bool HasVisibleChild(const CTreePageStruct& node) {
    bool found = false;
    ForEachVisibleChild(node, [&found](const CTreePageStruct&) { found = true; });
    return found;
}

} // namespace

CCloudMap::CCloudMap() : CImageMap(nullptr) {}

// The level limit is kLevelLimit plus the home page's bonus; LayoutCell checks it before giving a
// first-level page a sub-map number.
CCloudMap::CCloudMap(std::unique_ptr<CMapStyle> style)
    : CImageMap(std::move(style)), m_levelLimit(kLevelLimit + HomeLevelBonus(GetHomePage())) {}

// Reads the level limit after the base map, in the order Write stores it, so the two must change
// together.
void CCloudMap::Read(CObjIStream& in) {
    CImageMap::Read(in);
    m_levelLimit = in.ReadLong();
}

void CCloudMap::Write(CObjOStream& out) const {
    CImageMap::Write(out);
    out.WriteLong(m_levelLimit);
}

// Integer per cent: level 0 gives 110, level 1 100, level 2 50, level 3 33, level 4 25, level 7
// 14.
int CCloudMap::LevelScale(int level) { return level <= 0 ? 110 : 100 / level; }

int CCloudMap::LevelAlpha(int level) {
    if (level <= 1)
        return 255;
    // Level 2 gives 127, level 3 63, level 8 1; from kInvisibleLevel on the result is 0 and no
    // shift is done.
    return level >= kInvisibleLevel ? 0 : 255 >> (level - 1);
}

// Centres the scaled picture across the cell and pins it to the cell's top; at level 2 it is 30 by
// 22.
gfx::Rect CCloudMap::PictureRect(const gfx::Rect& cell, int level) {
    const int s = LevelScale(level);
    const int width = s * kPictureWidth / 100;
    const int left = (cell.left + cell.right - width) / 2;
    return {left, cell.top, left + width, cell.top + s * kPictureHeight / 100};
}

// The same 25 by 16 box as CellNewMarkerRect, set closer to the picture's top-left corner.
gfx::Rect CCloudMap::NewMarkerRect(const gfx::Rect& picture) {
    return {picture.left - 8, picture.top - 5, picture.left + 17, picture.top + 11};
}

// Levels below 0 take level 0's font and levels from kLevels on take the last one, so any cell's
// level stays inside m_fonts.
const CloudLevelFont& CCloudMap::FontOf(int level) const {
    return m_fonts[static_cast<std::size_t>(std::clamp(level, 0, kLevels - 1))];
}

// Fills every entry of m_fonts from the style's font, scaling picture size and font height by
// LevelScale.
void CCloudMap::MakeLevelFonts() {
    const gfx::LogFont base = GetStyle()->GetLogFont();
    const int textGrey = gfx::GetSysColors().windowText.r;
    for (int level = 0; level < kLevels; ++level) {
        CloudLevelFont& font = m_fonts[static_cast<std::size_t>(level)];
        const int s = LevelScale(level);
        font.scale = s;
        // Levels 0 and 1 use the red channel of the window-text colour as their grey; deeper ones
        // are lighter, level 2 giving 128, level 3 171, level 4 192.
        const int grey = level <= 1 ? textGrey : 255 - s * 255 / 100;
        font.textColor = {static_cast<uint8_t>(grey), static_cast<uint8_t>(grey),
                          static_cast<uint8_t>(grey)};
        font.pictureWidth = s * kPictureWidth / 100;
        font.pictureHeight = s * kPictureHeight / 100;
        // A height of 0 would mean the default size, not the smallest.
        font.fontHeight = static_cast<int>(static_cast<int64_t>(base.height) * s / 100);
        if (font.fontHeight == 0)
            font.fontHeight = base.height < 0 ? -1 : 1;
        // Level 0 allows three lines' height and the others two; LabelRect makes the label two
        // allowances tall.
        font.lineAllowance = std::abs(font.fontHeight) * (level == 0 ? 3 : 2);
        gfx::LogFont scaled = base;
        scaled.height = font.fontHeight;
        font.font = gfx::MakeFont(scaled);
    }
}

void CCloudMap::Redraw() {
    // Runs inside Traced with its failure message; m_cells being empty is passed to DrawLayout
    // with the callback that offsets every cell by (dx, dy).
    Traced("CCloudMap::Redraw failed\n", [this] {
        MakeLevelFonts();
        Layout();
        DrawLayout(m_cells.empty(), [this](int dx, int dy) {
            for (CloudMapCell& cell : m_cells)
                cell.cell = cell.cell.Offset(dx, dy);
        });
    });
}

void CCloudMap::Layout() {
    // Cells and bounds are cleared first so a repeat layout starts fresh; with no home page or no
    // tree node, m_cells stays empty.
    m_cells.clear();
    ClearBounds();
    m_newPageCutoff = NewPageCutoff();
    CPage* home = GetHomePage();
    if (!home || !home->GetNode())
        return;
    // The home page stands at the origin with level 0 and parent -1; radius -1 asks LayoutCell to
    // take the style's radius.
    LayoutCell(*home->GetNode(), 0, 0, -1, 0, -1);
}

// Appends node as a cell centred on (x, y), then lays out its visible children on a circle of
// radius r round it, in depth-first preorder, so a parent's index is always lower than any of its
// children's.
void CCloudMap::LayoutCell(const CTreePageStruct& node, int x, int y, int r, int level,
                           int parent) {
    int n = 0;
    ForEachVisibleChild(node, [&n](const CTreePageStruct&) { ++n; });
    // i is this cell's index, which the children get as their parent; the references to back()
    // stay in short blocks, so none is held across the recursive calls that grow m_cells.
    const int i = static_cast<int>(m_cells.size());
    m_cells.emplace_back();
    if (r == -1) {
        // Only the home page passes -1: with 12 children and the default spacing 140, r becomes
        // 140 + 60 - 40 = 160.
        r = Style().GetColSpacing();
        if (n >= kCrowded)
            r += n * 5 - 40;
    }
    {
        CloudMapCell& cell = m_cells.back();
        cell.page = node.GetPage();
        cell.parent = parent;
        cell.level = level;
        // Only first-level pages with visible children get a sub-map number, and only while level
        // 2 is still under the level limit.
        if (level == 1 && n >= 1 && level + 1 < m_levelLimit)
            cell.subMap = NextSubMapNumber();
    }
    // Out of stack space the cell keeps its default box and gets no children.
    if (!HasStackSpace())
        return;
    {
        CloudMapCell& cell = m_cells.back();
        const int s = LevelScale(level);
        // The box is s*90/100 square, set back from (x, y) by half of the scaled 100 by 44; at
        // level 1 that is x - 50, y - 22, 90 wide.
        const int left = x - s * 100 / 200;
        const int top = y - s * 44 / 200;
        cell.cell = {left, top, left + s * 90 / 100, top + s * 90 / 100};
        ExtendBounds(cell.cell);
        const gfx::Rect picture = PictureRect(cell.cell, level);
        if (cell.subMap != 0)
            ExtendBounds(CellSubMapIconRect(picture));
        // Bounds grow for the new marker only at levels 0 and 1, the levels DrawCell draws it for.
        if (level <= 1 && cell.page && IsNewPage(*cell.page, m_newPageCutoff))
            ExtendBounds(NewMarkerRect(picture));
    }
    // sin(pi / 1) is a tiny positive number: an only child's children stand
    // on its centre.
    const int rc = n >= 1 ? std::min(static_cast<int>(std::sin(kPi / n) * r), r / 3) : 0;
    // A preview stops adding children once level + 1 reaches kPreviewLevels, so it ends at level
    // 2.
    if (!HasStackSpace() || (IsPreviewMap() && level + 1 >= kPreviewLevels))
        return;
    int j = 0;
    ForEachVisibleChild(node, [&](const CTreePageStruct& child) {
        // Each child gets rc, sin(pi/n)*r capped at r/3; with n = 6 and r = 140, 70 is capped to
        // 46. Angles start at kFirstAngle and split the circle evenly: with n = 4, about 0.45,
        // 2.02, 3.59 and 5.16 radians, y growing with cos.
        const double angle = j * kTwoPi / n + kFirstAngle;
        int w = r;
        if (n >= kStaggered)
            w = j % 2 == 0 ? r * 3 / 5 : r * 4 / 5;
        LayoutCell(child, x + static_cast<int>(std::sin(angle) * w),
                   y + static_cast<int>(std::cos(angle) * w), rc, level + 1, i);
        ++j;
    });
}

// The label lies under the picture, 2 pixels inside the cell's sides, two line allowances tall.
gfx::Rect CCloudMap::LabelRect(const CloudMapCell& cell, const gfx::Rect& picture) const {
    const int allowance = FontOf(cell.level).lineAllowance;
    return {cell.cell.left + 2, picture.bottom, cell.cell.right - 2,
            picture.bottom + 2 * allowance};
}

void CCloudMap::Draw(gfx::Dc& dc) {
    const QFont font = dc.GetFont();
    PrepareDC(dc);
    const gfx::Pen pen = dc.SelectPen({gfx::PenStyle::Dot, 0, kLineColor});
    const int n = static_cast<int>(m_cells.size());
    // Cells are painted last to first, so each parent, earlier in m_cells, is drawn over its
    // children's lines and pictures, and the home page comes last.
    for (int i = n - 1; i >= 0; --i) {
        DrawCell(dc, m_cells[static_cast<std::size_t>(i)]);
        if (IsPreviewMap())
            SetProgress(i * 100 / n);
    }
    dc.SelectPen(pen);
    dc.SelectFont(font);
}

// Draws the line from the parent's picture centre, the blended picture, the sub-map icon and
// count, the parent-map icon, the new marker and the label, then restores the dc's colours and
// font.
void CCloudMap::DrawCell(gfx::Dc& dc, const CloudMapCell& cell) {
    if (!cell.page || cell.cell.IsEmpty())
        return;
    const gfx::Rect picture = PictureRect(cell.cell, cell.level);
    // The range check skips the line for the home page, whose parent is -1.
    if (cell.parent >= 0 && cell.parent < static_cast<int>(m_cells.size())) {
        const CloudMapCell& parent = m_cells[static_cast<std::size_t>(cell.parent)];
        const gfx::Rect from = PictureRect(parent.cell, parent.level);
        dc.MoveTo({(from.left + from.right) / 2, (from.top + from.bottom) / 2});
        dc.LineTo({(picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2});
    }
    // The picture is blended with LevelAlpha, whose weight is 0 from kInvisibleLevel on.
    DrawBlendedBitmap(dc, GetPageBitmap(*cell.page, GetStyle()->showErrors != 0), picture,
                      LevelAlpha(cell.level));

    const CloudLevelFont& font = FontOf(cell.level);
    const QFont mapFont = dc.SelectFont(font.font);
    const gfx::Rgb textColor = dc.SetTextColor(font.textColor);
    const gfx::Rgb bkColor = dc.SetBkColor(gfx::GetSysColors().window);
    const gfx::IconList* subMapIcons = g_mapIconLists ? g_mapIconLists->GetSubMapIcons() : nullptr;
    const gfx::Rect icon = CellSubMapIconRect(picture);
    if (cell.subMap != 0) {
        DrawImageListIcon(subMapIcons, 0, dc, icon.left, icon.top);
        if (const auto count = MeasureSubMapCount(dc, *cell.page, picture, false))
            DrawTextHalo(count->box, dc, count->text,
                         gfx::DT_LEFT | gfx::DT_SINGLELINE | gfx::DT_NOCLIP);
    }
    // Icon 1 goes on the home cell only when this map has a parent map.
    if (cell.parent == -1 && GetParentMap())
        DrawImageListIcon(subMapIcons, 1, dc, icon.left, icon.top);
    const int whatsNew = GetStyle()->GetWhatsNewIcon();
    if (cell.level <= 1 && whatsNew != 0 && IsNewPage(*cell.page, m_newPageCutoff)) {
        const gfx::Rect marker = NewMarkerRect(picture);
        DrawImageListIcon(g_mapIconLists ? g_mapIconLists->GetWhatsNewIcons() : nullptr, whatsNew,
                          dc, marker.left, marker.top);
    }
    // Only the first kLevels levels get labels.
    if (cell.level < kLevels)
        DrawTextHalo(LabelRect(cell, picture), dc, GetPageLabel(cell.page, GetStyle()->titleStyle),
                     gfx::DT_CENTER);
    dc.SetBkColor(bkColor);
    dc.SetTextColor(textColor);
    dc.SelectFont(mapFont);
}

int CCloudMap::CountProgressSteps() const { return CountSubMapSteps(m_cells); }

void CCloudMap::Save(const std::string& path, int flags, int depth) {
    Traced("CCloudMap::Save failed\n", [&] {
        std::vector<PageItem> items;
        items.reserve(m_cells.size());
        // The fifth item field is true only for the home cell of a map that has a parent map.
        const bool subMap = GetParentMap() != nullptr;
        for (const CloudMapCell& cell : m_cells) {
            // A picture faded into the background would be a link nobody sees.
            if (!cell.page || cell.cell.IsEmpty() || LevelAlpha(cell.level) == 0)
                continue;
            const gfx::Rect picture = PictureRect(cell.cell, cell.level);
            items.push_back({cell.page,
                             picture,
                             cell.subMap,
                             CellSubMapIconRect(picture),
                             subMap && cell.parent == -1,
                             {},
                             {}});
        }
        SaveItems(path, flags, depth, items);
    });
}

// A linear search; a page without a cell, such as one below the laid-out levels, gets an empty
// rectangle.
gfx::Rect CCloudMap::GetPageRect(const CPage& page) const {
    for (const CloudMapCell& cell : m_cells)
        if (cell.page == &page)
            return PictureRect(cell.cell, cell.level);
    return {};
}

void CCloudMap::PreparePrinting(CPrintInfo& info) {
    // Print pages use the same level limit, with HasVisibleChild as the test; maxPage is their
    // count.
    m_printPages = CollectPrintPages(GetHomePage(), m_levelLimit, HasVisibleChild);
    info.maxPage = static_cast<int>(m_printPages.size());
}
