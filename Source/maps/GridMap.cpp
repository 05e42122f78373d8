/*
 * Lays out a grid map through CGridLayout and draws, saves and prints its cells. Redraw runs
 * Layout, which rebuilds m_cells and the bounds. DrawLayout then shifts every cell so the bounds
 * start at (0, 0) before Draw paints them. m_cells is the state that drawing, saving, page
 * rectangles and progress all read, and PictureOf places each cell's picture.
 */
#include "maps/GridMap.h"

#include "foundation/Progress.h"
#include "maps/CellGeometry.h"
#include "maps/ItemPageRect.h"
#include "maps/MapIconLists.h"
#include "maps/MapTreeWalk.h"
#include "maps/PageLabels.h"
#include "maps/PrintInfo.h"
#include "maps/PrintPages.h"
#include "maps/Traced.h"
#include "platform/gfx/Text.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

#include <array>

namespace {

// The levels a grid map shows, before the home page's bonus level.
constexpr int kLevelLimit = 3;
constexpr int kCompactLevel = 2;
// Where labels start below the cell's top, before the shadow.
constexpr int kLabelTop = 48;

} // namespace

CGridMap::CGridMap() : CImageMap(nullptr) {}

CGridMap::CGridMap(std::unique_ptr<CMapStyle> style)
    : CImageMap(std::move(style)), m_levelLimit(kLevelLimit), m_compactLevel(kCompactLevel) {}

// Objects of version 1 or earlier carry two more longs, which are read and dropped. Layout later
// replaces both levels.
void CGridMap::Read(CObjIStream& in) {
    CImageMap::Read(in);
    m_levelLimit = in.ReadLong();
    m_compactLevel = in.ReadLong();
    if (in.GetObjectVersion() <= 1) {
        in.ReadLong();
        in.ReadLong();
    }
}

void CGridMap::Write(CObjOStream& out) const {
    CImageMap::Write(out);
    out.WriteLong(m_levelLimit);
    out.WriteLong(m_compactLevel);
}

void CGridMap::Redraw() {
    Traced("CGridMap::Redraw failed\n", [this] {
        Layout();
        // The callback gets the negated top-left of the bounds: bounds starting at (-20, 5) move
        // each cell 20 right and 5 up.
        DrawLayout(m_cells.empty(), [this](int dx, int dy) {
            for (GridMapCell& cell : m_cells)
                cell.cell = cell.cell.Offset(dx, dy);
        });
    });
}

// A map without a main site or home page keeps no cells from before: its
// pages may be gone.
void CGridMap::Layout() {
    // Reset first because LayoutHome adds the home bonus to these in place; otherwise each redraw
    // of the main home's map would raise them again.
    m_levelLimit = kLevelLimit;
    m_compactLevel = kCompactLevel;
    m_cells.clear();
    ClearBounds();
    CPage* home = LayoutHome(m_levelLimit, m_compactLevel);
    // m_cells stays empty, so Redraw frees the bitmap.
    if (!home)
        return;
    const GridLayoutSettings settings{Style().GetColWidth(), m_levelLimit, m_compactLevel,
                                      IsPreviewMap(), NewPageCutoff()};
    CGridLayout layout(
        settings, [this](const gfx::Rect& r) { return ExtendBounds(r); },
        [this] { return NextSubMapNumber(); });
    m_cells = layout.Run(*home);
}

// Two lines, inset 2 px a side, starting kLabelTop below the top plus the shadow: top 100, shadow
// 5 and 16-px lines give 153 to 185.
gfx::Rect CGridMap::LabelRect(const gfx::Rect& cell, int shadow, int lineHeight) {
    const int top = cell.top + shadow + kLabelTop;
    return {cell.left + 2, top, cell.right - 2, top + 2 * lineHeight};
}

gfx::Rect CGridMap::PictureOf(const GridMapCell& cell) const {
    return CellPictureRect(cell.cell.left, cell.cell.top, Style().GetColWidth());
}

void CGridMap::Draw(gfx::Dc& dc) {
    PrepareDC(dc);
    const std::size_t n = m_cells.size();
    for (std::size_t i = 0; i < n; ++i) {
        DrawCell(dc, m_cells[i]);
        // Only the preview reports progress: four cells give 25, 50, 75 and 100.
        if (IsPreviewMap())
            SetProgress(static_cast<int>((i + 1) * 100 / n));
    }
}

void CGridMap::DrawCell(gfx::Dc& dc, const GridMapCell& cell) {
    if (!cell.page || !cell.drawn)
        return;
    const CGridMapStyle& style = Style();
    const gfx::Rect picture = PictureOf(cell);
    DrawShadow(picture, dc, style.GetShadow());
    DrawBitmap(dc, GetPageBitmap(*cell.page, style.showErrors != 0), picture, style.GetBorder());

    const gfx::Rect label = LabelRect(cell.cell, style.GetShadow(), dc.TextExtent("M").height());
    DrawPageText(GetPageLabel(cell.page, style.titleStyle), gfx::DT_CENTER, dc, label);

    DrawConnector(dc, cell, picture);
    const gfx::Rect icon = CellSubMapIconRect(picture);
    const gfx::IconList* subMapIcons = g_mapIconLists ? g_mapIconLists->GetSubMapIcons() : nullptr;
    if (cell.subMap != 0) {
        DrawImageListIcon(subMapIcons, 0, dc, icon.left, icon.top);
        const CTreePageStruct* node = cell.page->GetNode();
        // The count of visible pages below goes above the icon when the page's node has a GetPrev.
        if (auto count = MeasureSubMapCount(dc, *cell.page, picture, node && node->GetPrev()))
            dc.DrawText(count->text, count->box,
                        gfx::DT_NOPREFIX | gfx::DT_SINGLELINE | gfx::DT_NOCLIP);
    }
    // Index 1 is drawn at the same spot, on a level -1 cell that is the main site's home.
    if (cell.level == -1 && IsMainHome(cell.page))
        DrawImageListIcon(subMapIcons, 1, dc, icon.left, icon.top);
    const int whatsNew = style.GetWhatsNewIcon();
    if (whatsNew != 0 && IsNewPage(*cell.page, NewPageCutoff())) {
        const gfx::Rect marker = CellNewMarkerRect(picture);
        DrawImageListIcon(g_mapIconLists ? g_mapIconLists->GetWhatsNewIcons() : nullptr, whatsNew,
                          dc, marker.left, marker.top);
    }
}

void CGridMap::DrawConnector(gfx::Dc& dc, const GridMapCell& cell, const gfx::Rect& picture) {
    // A parent of -1, or one outside m_cells, draws no connector.
    if (cell.parent < 0 || cell.parent >= static_cast<int>(m_cells.size()))
        return;
    const GridMapCell& parent = m_cells[static_cast<std::size_t>(cell.parent)];
    const int q = PictureOf(parent).left + 70;
    const int tp = parent.cell.top + 22;
    // Below the compact level the line is an elbow: right from the parent, a jog at the midpoint,
    // ending 9 px short at the picture's middle. With q 80 and end 191, the jog is at x 135.
    if (cell.level < m_compactLevel) {
        const int end = picture.left - 9;
        const int middle = (q + end) / 2;
        const int y = picture.top + kPictureHeight / 2;
        const std::array<QPoint, 4> points{QPoint(q, tp), QPoint(middle, tp), QPoint(middle, y),
                                           QPoint(end, y)};
        dc.Polyline(points);
    } else {
        // From the compact level on, the line runs along the parent's row to the child's centre,
        // then down.
        const int centre = picture.left + kPictureWidth / 2;
        const std::array<QPoint, 3> points{QPoint(q, tp), QPoint(centre, tp),
                                           QPoint(centre, picture.top - 5)};
        dc.Polyline(points);
    }
}

int CGridMap::CountProgressSteps() const { return CountSubMapSteps(m_cells); }

void CGridMap::Save(const std::string& path, int flags, int depth) {
    Traced("CGridMap::Save failed\n", [&] {
        SaveItems(path, flags, depth, ItemsToSave(m_cells, [this](const GridMapCell& cell) {
                      return PictureOf(cell);
                  }));
    });
}

gfx::Rect CGridMap::GetPageRect(const CPage& page) const {
    return ItemPageRect(m_cells, page, [this](const GridMapCell& cell) { return PictureOf(cell); });
}

void CGridMap::PreparePrinting(CPrintInfo& info) {
    // One print page for each page CollectPrintPages lists within the last layout's level limit; a
    // child counts when its subtree HasGrandchildren.
    m_printPages = CollectPrintPages(GetHomePage(), m_levelLimit, [](const CTreePageStruct& child) {
        return CountSubtree(child).HasGrandchildren();
    });
    info.maxPage = static_cast<int>(m_printPages.size());
}
