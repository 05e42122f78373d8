/*
 * Places the isometric map's tiles. Run lays out the pages above the home first, then recurses
 * from the home through LayoutTile. Place gives each tile its box, floor, base and axis in slanted
 * coordinates, and Extend reports it to the map's bounds. Tiles are kept in visiting order, and
 * each child records its parent's index and copies the parent's drawn flag, so a subtree under a
 * left-out tile stays out. Sub-map numbers are drawn from the callback only for drawn first-level
 * tiles.
 */
#include "maps/IsoLayout.h"

#include "maps/CellGeometry.h"
#include "maps/MapTreeWalk.h"
#include "site/model/Page.h"

#include <cmath>

namespace {

// The floor reaches this far in front of and behind the tile's depth.
constexpr int kFloorDepth = 5;
constexpr int kFloorInset = 10;
constexpr int kBaseX = 45;

struct Projection {
    double s, c;
};
// 45 degrees, as the map has always drawn it; computed once.
const Projection& Factors() {
    static const Projection factors{std::sin(0.785398163375), std::cos(0.785398163375)};
    return factors;
}
// Truncates toward zero: Sx(120) is 84, as 0.7071 times 120 is 84.85.
int Sx(int v) { return static_cast<int>(Factors().s * v); }
int Cy(int v) { return static_cast<int>(Factors().c * v); }

} // namespace

void IsoMapTile::Offset(int dx, int dy) {
    box = box.Offset(dx, dy);
    for (QPoint& corner : floor)
        corner += QPoint(dx, dy);
    base += QPoint(dx, dy);
    axis += QPoint(dx, dy);
}

CIsoLayout::CIsoLayout(const IsoLayoutSettings& settings,
                       std::function<bool(const gfx::Rect&)> extend,
                       std::function<int()> nextSubMap)
    : m_settings(settings), m_extend(std::move(extend)), m_nextSubMap(std::move(nextSubMap)) {}

gfx::Rect CIsoLayout::FloorBounds(const IsoMapTile& tile) {
    // Back corners have the larger depth and so the smaller y, which makes floor[3] the top edge
    // and floor[1] the bottom edge.
    return {tile.floor[0].x(), tile.floor[3].y(), tile.floor[2].x(), tile.floor[1].y()};
}

std::vector<IsoMapTile> CIsoLayout::Run(CPage& home) {
    m_tiles.clear();
    const std::vector<CPage*> ancestors = AncestorPages(home);
    m_ancestors = static_cast<int>(ancestors.size());
    const int children = home.GetNode() ? CountSubtree(*home.GetNode()).children : 0;
    // The nearest ancestor stands directly behind the home page, the site's
    // top page at depth 0.
    for (int i = 0; i < m_ancestors; ++i) {
        IsoMapTile tile;
        tile.page = ancestors[static_cast<std::size_t>(i)];
        tile.level = -1;
        if (i > 0) {
            tile.parent = i - 1;
            tile.drawn = m_tiles.back().drawn;
        }
        // Ancestors take v from m_ancestors-1 down to 0 and the home takes v = m_ancestors. With
        // two ancestors their depths are 120 and 0, and the home's is 240.
        Place(tile, 0, m_ancestors - 1 - i, 0, children);
        m_tiles.push_back(tile);
        Extend(m_tiles.back());
    }
    LayoutTile(home, -1, 0, m_ancestors, 0);
    // Moving out empties nothing for sure, but the next Run clears m_tiles first.
    return std::move(m_tiles);
}

void CIsoLayout::LayoutTile(CPage& page, int parent, int u, int v, int level) {
    const CTreePageStruct* node = page.GetNode();
    const SubtreeCounts counts = node ? CountSubtree(*node) : SubtreeCounts{};
    IsoMapTile tile;
    tile.page = &page;
    tile.parent = parent;
    tile.level = level;
    if (parent != -1)
        tile.drawn = m_tiles[static_cast<std::size_t>(parent)].drawn;
    Place(tile, u, v, m_ancestors, counts.children);
    m_tiles.push_back(tile);
    // The index is taken before recursing, because the children's tiles are appended after this
    // one.
    const int index = static_cast<int>(m_tiles.size()) - 1;
    Extend(m_tiles.back());
    // Numbers go to tiles that are drawn, so that each names a saved sub-map.
    if (level == 1 && counts.descendants >= 2 && m_tiles.back().drawn)
        m_tiles.back().subMap = m_nextSubMap();
    if (!node)
        return;

    const DescentLimits limits{m_settings.levelLimit, m_settings.preview};
    int childU = u;
    int childV = v + 1;
    ForEachVisibleChild(*node, [&](const CTreePageStruct& child) {
        // Allow sees the tile count so far. A refused child still advances the slot, so its later
        // siblings keep their positions.
        if (limits.Allow(level + 1, m_tiles.size()))
            LayoutTile(*child.GetPage(), index, childU, childV, level + 1);
        // Below compactLevel the children step across in u; from then on they recede in v, one
        // behind the other.
        if (level + 1 < m_settings.compactLevel)
            ++childU;
        else
            ++childV;
    });
}

void CIsoLayout::Place(IsoMapTile& tile, int u, int v, int ancestors, int children) const {
    int x = u * kIsoTileWidth - kIsoTileWidth;
    int d = 0;
    if (tile.level <= 0) {
        // Centres the row of children: with 3 children, x = (300-100)/2-100 = 0. Deeper tiles use
        // x = u*100-100.
        x = (children * kIsoTileWidth - kIsoTileWidth) / 2 - kIsoTileWidth;
        d = v * kIsoDepthStep;
    } else if (tile.level == 1) {
        d = (ancestors + 1) * kIsoDepthStep;
    } else {
        // Example: v 3, colSpacing 20 and no ancestors give d = 20 + 240 = 260.
        d = (v - 2) * m_settings.colSpacing + (ancestors + 2) * kIsoDepthStep;
    }
    const int e = m_settings.tileHeight;
    // A deeper tile's box starts higher, since -Cy(d) shrinks as d grows and y grows downward.
    tile.box = {Sx(d) + x, -Cy(d), Sx(d) + x + kIsoTileWidth, -Cy(d) + e};
    const int front = d - kFloorDepth;
    const int back = d + kFloorDepth;
    tile.floor = {QPoint(Sx(front) + x + kFloorInset, e - Cy(front)),
                  QPoint(Sx(front) + x + kIsoTileWidth - kFloorInset, e - Cy(front)),
                  QPoint(Sx(back) + x + kIsoTileWidth - kFloorInset, e - Cy(back)),
                  QPoint(Sx(back) + x + kFloorInset, e - Cy(back))};
    tile.base = {Sx(d) + x + kBaseX, e - Cy(d)};
    // Lines to children turn one step further back: 120 up to the first level, colSpacing after
    // that.
    const int step = tile.level <= 1 ? kIsoDepthStep : m_settings.colSpacing;
    tile.axis = {Sx(d + step) + x + kBaseX, e - Cy(d + step)};
}

// A tile that hangs from one left out is left out too, and takes no room.
void CIsoLayout::Extend(IsoMapTile& tile) {
    if (!tile.drawn)
        return;
    // Both rectangles always reach the bounds: the floor first, then the box, which && evaluates
    // before floorFits. Either one failing leaves the tile out.
    const bool floorFits = m_extend(FloorBounds(tile));
    tile.drawn = m_extend(tile.box) && floorFits;
    if (tile.drawn && IsNewPage(*tile.page, m_settings.newPageCutoff))
        m_extend(CellNewMarkerRect(CellPictureRect(tile.box.left, tile.box.top, kIsoTileWidth)));
}
