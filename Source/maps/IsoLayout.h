#pragma once
// The isometric map's layout. Tiles stand in a slanted space: X runs
// across the picture, the depth D runs up and to the right at 45 degrees.
// The home page stands in front, its children in a row one depth step
// behind it, and each child's own children recede behind it in a stack.
// On a sub-map the pages above its home stand behind it. First-level pages
// with two or more pages below them get a sub-map number.
#include "platform/gfx/Rect.h"

#include <QPoint>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class CPage;

inline constexpr int kIsoTileWidth = 100;
// The depth step behind the home page and its children.
inline constexpr int kIsoDepthStep = 120;

struct IsoMapTile {
    CPage* page = nullptr;
    int parent = -1; // the tile the depth line comes from
    int level = 0;   // 0 the home page, -1 a page above it
    gfx::Rect box;
    std::array<QPoint, 4> floor{}; // front left, front right, back right, back left
    QPoint base;                   // where depth lines end at this tile
    QPoint axis;                   // a depth step behind base, where lines to the children turn
    int subMap = 0;                // 0: none
    bool drawn = true;

    void Offset(int dx, int dy);
};

struct IsoLayoutSettings {
    int tileHeight = 70;  // 77 with a title style that shows two lines
    int colSpacing = 20;  // the depth step from the second level on
    int levelLimit = 3;   // children are laid out only below this level
    int compactLevel = 2; // from this level on, children recede
    bool preview = false;
    uint64_t newPageCutoff = 0; // FILETIME; see IsNewPage
};

class CIsoLayout {
public:
    // extend adds a rectangle to the map's bounds and answers whether it
    // fitted; nextSubMap gives the next sub-map number of the root map.
    CIsoLayout(const IsoLayoutSettings& settings, std::function<bool(const gfx::Rect&)> extend,
               std::function<int()> nextSubMap);

    // The tiles of the map whose home is home, in layout coordinates.
    std::vector<IsoMapTile> Run(CPage& home);

    // The bounding box of a tile's floor.
    static gfx::Rect FloorBounds(const IsoMapTile& tile);

private:
    void LayoutTile(CPage& page, int parent, int u, int v, int level);
    void Place(IsoMapTile& tile, int u, int v, int ancestors, int children) const;
    void Extend(IsoMapTile& tile);

    IsoLayoutSettings m_settings;
    std::function<bool(const gfx::Rect&)> m_extend;
    std::function<int()> m_nextSubMap;
    int m_ancestors = 0;
    std::vector<IsoMapTile> m_tiles;
};
