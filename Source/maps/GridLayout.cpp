/*
 * Lays out a grid map as a flat list of cells: the home page's ancestors along the top row, then
 * the home page and its descendants in depth-first order. Each cell records its parent index and a
 * drawn flag. The extend callback grows the map's bounds and its answer sets the flag; a cell
 * under an undrawn one is never offered to it. Run hands m_cells over by move, so each run starts
 * from cleared cells.
 */
#include "maps/GridLayout.h"

#include "maps/CellGeometry.h"
#include "maps/MapTreeWalk.h"
#include "site/model/Page.h"

CGridLayout::CGridLayout(const GridLayoutSettings& settings,
                         std::function<bool(const gfx::Rect&)> extend,
                         std::function<int()> nextSubMap)
    : m_settings(settings), m_extend(std::move(extend)), m_nextSubMap(std::move(nextSubMap)) {}

std::vector<GridMapCell> CGridLayout::Run(CPage& home) {
    m_cells.clear();
    LayoutAncestors(home);
    const int k = static_cast<int>(m_cells.size());
    // The home page starts in the column after the k ancestors, on row 0, with no parent.
    LayoutCell(home, -1, k, 0, 0);
    return std::move(m_cells);
}

void CGridLayout::LayoutAncestors(const CPage& home) {
    const std::vector<CPage*> ancestors = AncestorPages(home);
    const int k = static_cast<int>(ancestors.size());
    const int w = m_settings.colWidth;
    for (int i = 0; i < k; ++i) {
        GridMapCell cell;
        cell.page = ancestors[i];
        cell.level = -1;
        // Ancestor 0 goes rightmost: with k = 3, it takes column 2 and ancestor 2 column 0, all
        // shifted by the margin.
        const int x = (k - 1 - i) * w + kGridMargin;
        cell.cell = {x, kGridMargin, x + w, kGridMargin + kGridRowHeight};
        // The first and last ancestors keep parent -1 and the default drawn flag; the ones between
        // hang from the one before.
        if (i != 0 && i != k - 1) {
            cell.parent = i - 1;
            cell.drawn = m_cells[i - 1].drawn;
        }
        m_cells.push_back(cell);
        Extend(m_cells.back());
    }
}

void CGridLayout::LayoutCell(CPage& page, int parent, int column, int row, int level) {
    const CTreePageStruct* node = page.GetNode();
    const SubtreeCounts counts = node ? CountSubtree(*node) : SubtreeCounts{};
    GridMapCell cell;
    cell.page = &page;
    cell.parent = parent;
    cell.level = level;
    if (parent != -1)
        cell.drawn = m_cells[parent].drawn;
    const int w = m_settings.colWidth;
    const int x = column * w + kGridMargin;
    const int y = row * kGridRowHeight + kGridMargin;
    cell.cell = {x, y, x + w, y + kGridRowHeight};
    // From compactLevel on, cells drop by kGridCompactDrop.
    if (level >= m_settings.compactLevel)
        cell.cell = cell.cell.Offset(0, kGridCompactDrop);
    m_cells.push_back(cell);
    const int index = static_cast<int>(m_cells.size()) - 1;
    Extend(m_cells.back());
    // Numbers go to pages that are drawn, so that each names a saved sub-map.
    if (level == 1 && counts.HasGrandchildren() && m_cells.back().drawn)
        m_cells.back().subMap = m_nextSubMap();
    if (!node)
        return;

    const DescentLimits limits{m_settings.levelLimit, m_settings.preview};
    int childColumn = column + 1;
    int childRow = row;
    ForEachVisibleChild(*node, [&](const CTreePageStruct& child) {
        // limits.Allow sees the number of cells placed so far; a child it refuses still uses up
        // its row or column.
        if (limits.Allow(level + 1, m_cells.size()))
            LayoutCell(*child.GetPage(), index, childColumn, childRow, level + 1);
        // Below compactLevel siblings stack down rows; from it on they run across columns.
        if (level + 1 < m_settings.compactLevel)
            ++childRow;
        else
            ++childColumn;
    });
}

// A cell that hangs from one left out is left out too, and takes no room.
void CGridLayout::Extend(GridMapCell& cell) {
    if (!cell.drawn)
        return;
    // The callback's answer decides drawn, and the new-page marker's box extends bounds only for
    // drawn new pages.
    cell.drawn = m_extend(cell.cell);
    if (cell.drawn && IsNewPage(*cell.page, m_settings.newPageCutoff))
        m_extend(
            CellNewMarkerRect(CellPictureRect(cell.cell.left, cell.cell.top, m_settings.colWidth)));
}
