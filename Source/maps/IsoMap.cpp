/*
 * Lays out and draws the isometric map. Redraw runs Layout, which resets both level settings,
 * finds the home page and passes it to CIsoLayout. CIsoLayout returns the tile list and grows the
 * map bounds through ExtendBounds, and DrawLayout then supplies a shift that is applied to every
 * tile. Draw walks that list from its end, drawing each tile's picture, floor, label and icons.
 * After each tile it clips out the deeper tiles listed right after it, so tiles drawn later leave
 * them intact. Saving, page lookup and progress counting all use the same tile list, with
 * PictureOf giving each tile's picture rectangle.
 */
#include "maps/IsoMap.h"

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

// The levels an isometric map shows, before the home page's bonus level.
constexpr int kLevelLimit = 3;
constexpr int kCompactLevel = 2;
// Tiles are taller when the title style shows two lines.
constexpr int kTileHeight = 70;
constexpr int kTallTileHeight = 77;
// Where labels start below the tile's top.
constexpr int kLabelTop = 48;

// Grey of the lines that join a tile to its parent along the depth axis.
constexpr gfx::Rgb kDepthLineColor{153, 153, 153};
// One fill per floor layer, from light to dark. DrawFloor stops after these four, and the clamped
// shadow of at most 3 gives at most 3 + 1 = 4 layers.
constexpr std::array<gfx::Rgb, 4> kFloorColors{
    {{204, 204, 204}, {153, 153, 153}, {102, 102, 102}, {51, 51, 51}}};

// After the page has loaded, the picture scrolls into view.
constexpr const char* kScrollScript = "<script type='text/javascript'>if ( document.images[0] )\t"
                                      "document.images[0].scrollIntoView(false);</script>\n";

} // namespace

// The reader's constructor: it has no style, and both levels stay at their member default of 0
// until Read.
CIsoMap::CIsoMap() : CImageMap(nullptr) {}

CIsoMap::CIsoMap(std::unique_ptr<CMapStyle> style)
    : CImageMap(std::move(style)), m_levelLimit(kLevelLimit), m_compactLevel(kCompactLevel) {}

// Reads the base fields, then the two levels in the order Write stores them.
void CIsoMap::Read(CObjIStream& in) {
    CImageMap::Read(in);
    m_levelLimit = in.ReadLong();
    m_compactLevel = in.ReadLong();
    // Streams of object version 1 or lower carry one more long after the levels. It is read and
    // dropped so the fields that follow are read from the right place.
    if (in.GetObjectVersion() <= 1)
        in.ReadLong();
}

// Must write in the same order Read reads.
void CIsoMap::Write(CObjOStream& out) const {
    CImageMap::Write(out);
    out.WriteLong(m_levelLimit);
    out.WriteLong(m_compactLevel);
}

void CIsoMap::Redraw() {
    Traced("CIsoMap::Redraw failed\n", [this] {
        Layout();
        // An empty tile list is passed to DrawLayout as its first argument. When DrawLayout calls
        // the callback, every tile is moved by (dx, dy).
        DrawLayout(m_tiles.empty(), [this](int dx, int dy) {
            for (IsoMapTile& tile : m_tiles)
                tile.Offset(dx, dy);
        });
    });
}

// A map without a main site or home page keeps no tiles from before: its
// pages may be gone.
void CIsoMap::Layout() {
    // Any values read from a site file are replaced by the defaults before each layout.
    m_levelLimit = kLevelLimit;
    m_compactLevel = kCompactLevel;
    m_tiles.clear();
    ClearBounds();
    // With no home page, the tiles and bounds stay cleared.
    CPage* home = LayoutHome(m_levelLimit, m_compactLevel);
    if (!home)
        return;
    const CIsoMapStyle& style = Style();
    // A title style other than 0 gives 77-pixel tiles instead of 70.
    const IsoLayoutSettings settings{style.titleStyle != 0 ? kTallTileHeight : kTileHeight,
                                     style.GetColSpacing(),
                                     m_levelLimit,
                                     m_compactLevel,
                                     IsPreviewMap(),
                                     NewPageCutoff()};
    // The layout reports each rectangle it places through ExtendBounds and takes sub-map numbers
    // from NextSubMapNumber.
    CIsoLayout layout(
        settings, [this](const gfx::Rect& r) { return ExtendBounds(r); },
        [this] { return NextSubMapNumber(); });
    m_tiles = layout.Run(*home);
}

gfx::Rect CIsoMap::PictureOf(const IsoMapTile& tile) {
    return CellPictureRect(tile.box.left, tile.box.top, kIsoTileWidth);
}

// Inset 2 pixels on each side, starting kLabelTop below the box top. For example, a box with top
// 100 and two 14-pixel lines gives top 148 and bottom 176.
gfx::Rect CIsoMap::LabelRect(const gfx::Rect& box, int lines, int lineHeight) {
    const int top = box.top + kLabelTop;
    return {box.left + 2, top, box.right - 2, top + lines * lineHeight};
}

// Back to front: the tiles deeper in the picture follow their parent in
// the list, so the list is drawn from its end, and each picture drawn is
// kept out of reach of the tiles drawn after it.
void CIsoMap::Draw(gfx::Dc& dc) {
    PrepareDC(dc);
    dc.Save();
    dc.SelectPen({gfx::PenStyle::Solid, 0, kDepthLineColor});
    DrawDepthLines(dc);
    // j counts up for progress while i counts down. With n = 4, i runs 3, 2, 1, 0 and the preview
    // reports 25, 50, 75 and 100.
    const std::size_t n = m_tiles.size();
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t i = n - 1 - j;
        DrawTile(dc, m_tiles[i]);
        // Must follow DrawTile: the tile's deeper followers are cut out of the clip only after it
        // is drawn.
        ExcludeDeeperTiles(dc, i);
        if (IsPreviewMap())
            SetProgress(static_cast<int>((j + 1) * 100 / n));
    }
    dc.Restore();
}

void CIsoMap::DrawDepthLines(gfx::Dc& dc) {
    // A floor shadow of -1 turns off depth lines as well as floors.
    if (Style().GetFloorShadow() < 0)
        return;
    for (auto tile = m_tiles.rbegin(); tile != m_tiles.rend(); ++tile) {
        // Skips tiles that are pageless or not drawn, and any parent index outside the list.
        if (!tile->page || !tile->drawn || tile->parent < 0 ||
            tile->parent >= static_cast<int>(m_tiles.size()))
            continue;
        const IsoMapTile& parent = m_tiles[static_cast<std::size_t>(tile->parent)];
        // Each line runs from the parent's base to its axis point, then on to the child's base.
        const std::array<QPoint, 3> line{parent.base, parent.axis, tile->base};
        dc.Polyline(line);
    }
}

void CIsoMap::ExcludeDeeperTiles(gfx::Dc& dc, std::size_t i) {
    const bool markers = Style().GetWhatsNewIcon() != 0;
    // The scan stops at the first following tile that is no deeper than tile i, so only the run of
    // deeper tiles right after it is clipped out.
    for (std::size_t j = i + 1; j < m_tiles.size() && m_tiles[j].level > m_tiles[i].level; ++j) {
        const gfx::Rect picture = PictureOf(m_tiles[j]);
        dc.ExcludeClipRect(picture);
        // When a what's-new icon is set, marker rectangles are cut out as well, so later tiles
        // cannot cover them.
        if (markers)
            dc.ExcludeClipRect(CellNewMarkerRect(picture));
    }
}

void CIsoMap::DrawTile(gfx::Dc& dc, const IsoMapTile& tile) {
    if (!tile.page || !tile.drawn)
        return;
    const CIsoMapStyle& style = Style();
    const gfx::Rect picture = PictureOf(tile);
    DrawBitmap(dc, GetPageBitmap(*tile.page, style.showErrors != 0), picture, style.GetBorder());
    // Clamped shadow plus 1 gives 0 to 4 layers, so -1 draws no floor.
    DrawFloor(dc, tile, style.GetFloorShadow() + 1);

    const gfx::SysColors& colors = gfx::GetSysColors();
    dc.SetBkColor(colors.window);
    dc.SetTextColor(colors.windowText);
    // Levels below 3 always get a label. At level 3 and deeper, a label is drawn only when the
    // depth step is under kLabelSpacing.
    if (tile.level < 3 || style.GetColSpacing() < CIsoMapStyle::kLabelSpacing) {
        // Two lines are used only below level 2, and only when a title style is set.
        const int lines = style.titleStyle != 0 && tile.level < 2 ? 2 : 1;
        // Line height is taken from the height of "M" in the font currently selected.
        const gfx::Rect label = LabelRect(tile.box, lines, dc.TextExtent("M").height());
        DrawTextHalo(label, dc, GetPageLabel(tile.page, style.titleStyle), gfx::DT_CENTER);
    }

    const gfx::Rect icon = CellSubMapIconRect(picture);
    const gfx::IconList* subMapIcons = g_mapIconLists ? g_mapIconLists->GetSubMapIcons() : nullptr;
    // A tile with a sub-map gets icon 0, plus a count when MeasureSubMapCount returns one.
    if (tile.subMap != 0) {
        DrawImageListIcon(subMapIcons, 0, dc, icon.left, icon.top);
        if (const auto count = MeasureSubMapCount(dc, *tile.page, picture, true))
            DrawTextHalo(count->box, dc, count->text, gfx::DT_CENTER | gfx::DT_SINGLELINE);
    }
    // A level -1 tile showing the main home gets icon 1 at the same spot.
    if (tile.level == -1 && IsMainHome(tile.page))
        DrawImageListIcon(subMapIcons, 1, dc, icon.left, icon.top);
    const int whatsNew = style.GetWhatsNewIcon();
    // The style's what's-new number picks the icon; 0 means no marker.
    if (whatsNew != 0 && IsNewPage(*tile.page, NewPageCutoff())) {
        const gfx::Rect marker = CellNewMarkerRect(picture);
        DrawImageListIcon(g_mapIconLists ? g_mapIconLists->GetWhatsNewIcons() : nullptr, whatsNew,
                          dc, marker.left, marker.top);
    }
}

// Layers from light to dark, each a little smaller than the one before.
void CIsoMap::DrawFloor(gfx::Dc& dc, const IsoMapTile& tile, int layers) {
    // A copy, so shrinking the corners for each layer leaves the tile unchanged.
    std::array<QPoint, 4> corners = tile.floor;
    // A null pen draws layers without outlines. The old pen and brush are restored afterwards.
    const gfx::Pen pen = dc.SelectPen({gfx::PenStyle::Null, 0, {}});
    const std::optional<gfx::Rgb> brush = dc.SelectBrush(std::nullopt);
    for (int layer = 0; layer < layers && layer < static_cast<int>(kFloorColors.size()); ++layer) {
        dc.SelectBrush(kFloorColors[static_cast<std::size_t>(layer)]);
        dc.Polygon(corners);
        // Per layer, corners 0 and 3 move 2 right and corners 1 and 2 move 2 left, while corners 0
        // and 1 rise 1 and corners 2 and 3 drop 1. For example, (10, 50) becomes (12, 49) for
        // corner 0.
        corners[0] += QPoint(2, -1);
        corners[1] += QPoint(-2, -1);
        corners[2] += QPoint(-2, 1);
        corners[3] += QPoint(2, 1);
    }
    dc.SelectBrush(brush);
    dc.SelectPen(pen);
}

// Progress steps come from the sub-maps among the tiles.
int CIsoMap::CountProgressSteps() const { return CountSubMapSteps(m_tiles); }

void CIsoMap::Save(const std::string& path, int flags, int depth) {
    Traced("CIsoMap::Save failed\n", [&] {
        // Each tile's picture rectangle comes from PictureOf, and kScrollScript is added to the
        // saved page.
        SaveItems(path, flags, depth, ItemsToSave(m_tiles, &CIsoMap::PictureOf), kScrollScript);
    });
}

gfx::Rect CIsoMap::GetPageRect(const CPage& page) const {
    // Uses the same picture rectangles as drawing and saving.
    return ItemPageRect(m_tiles, page, &CIsoMap::PictureOf);
}

void CIsoMap::PreparePrinting(CPrintInfo& info) {
    // Only children with two or more visible descendants pass the predicate given to
    // CollectPrintPages.
    m_printPages = CollectPrintPages(GetHomePage(), m_levelLimit, [](const CTreePageStruct& child) {
        return child.CountVisibleDescendants() >= 2;
    });
    // The print dialog's last page equals the number of pages collected.
    info.maxPage = static_cast<int>(m_printPages.size());
}
