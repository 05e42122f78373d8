#pragma once
// The grid map's layout: the pages above a sub-map's home in a row at the
// top left, the home page beside them, its children one per row in the next
// column and each child's children along its row, a little lower. Pages of
// the first level whose subtree goes deeper get a sub-map number.
#include "platform/gfx/Rect.h"

#include <cstdint>
#include <functional>
#include <vector>

class CPage;

inline constexpr int kGridRowHeight = 90;
inline constexpr int kGridMargin = 10;
inline constexpr int kGridCompactDrop = 32;

struct GridMapCell {
    CPage* page = nullptr;
    int parent = -1; // the cell the connector comes from
    int level = 0;   // 0 the home page, -1 a page above it
    gfx::Rect cell;
    int subMap = 0; // 0: none
    bool drawn = true;
};

struct GridLayoutSettings {
    int colWidth = 100;
    int levelLimit = 3;   // children are laid out only below this level
    int compactLevel = 2; // from this level on, children run along a row
    bool preview = false;
    uint64_t newPageCutoff = 0; // FILETIME; see IsNewPage
};

class CGridLayout {
public:
    // extend adds a rectangle to the map's bounds and answers whether it
    // fitted; nextSubMap gives the next sub-map number of the root map.
    CGridLayout(const GridLayoutSettings& settings, std::function<bool(const gfx::Rect&)> extend,
                std::function<int()> nextSubMap);

    // The cells of the map whose home is home, in layout coordinates.
    std::vector<GridMapCell> Run(CPage& home);

private:
    void LayoutAncestors(const CPage& home);
    void LayoutCell(CPage& page, int parent, int column, int row, int level);
    void Extend(GridMapCell& cell);

    GridLayoutSettings m_settings;
    std::function<bool(const gfx::Rect&)> m_extend;
    std::function<int()> m_nextSubMap;
    std::vector<GridMapCell> m_cells;
};
