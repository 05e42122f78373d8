/*
 * Lays out and draws the skyscrapers map. Layout first lists the pages breadth first into m_cells,
 * with each page's children in one contiguous index range. Place then recurses from the home tower
 * at ground (0, 0), giving each child a plot from one of the parent's two cursors and halving the
 * plot at each level. PlaceCell sizes a tower, grows the map bounds and threads the tower into a
 * drawing bucket keyed by a + b. Draw walks the buckets from back to front, so nearer towers cover
 * farther ones, and draws labels last. Project turns ground points into picture points for
 * drawing, link polygons and page rectangles, using the maxima and m_shift set during layout.
 */
#include "maps/SimMap.h"

#include "foundation/StackSpace.h"
#include "maps/MapIconLists.h"
#include "maps/MapTreeWalk.h"
#include "maps/PageLabels.h"
#include "maps/Traced.h"
#include "platform/gfx/Text.h"
#include "site/model/Link.h"
#include "site/model/Page.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Faces are lit from the left: the right face darker, the roof lighter.
constexpr int kShade = 51;
// Half the width of the sub-map icon, a diamond on the roof's back corner.
constexpr int kDiamond = 12;
constexpr gfx::Rgb kDiamondColor{255, 255, 0};
constexpr gfx::Rgb kBlack{0, 0, 0};
// Gaps between a leader and its label.
constexpr int kLabelGap = 10;
constexpr int kLeaderFoot = 7;
// Drawing buckets, one per value of a + b.
constexpr int kBuckets = 2 * CSimMap::kPlotLimit + 1;

// Adds amount to each channel and clamps the result to 0..255; the uint8_t is promoted to int, so
// a negative sum clamps instead of wrapping: 30 - 51 gives 0.
gfx::Rgb Shaded(gfx::Rgb c, int amount) {
    const auto shade = [amount](uint8_t v) {
        return static_cast<uint8_t>(std::clamp(v + amount, 0, 255));
    };
    return {shade(c.r), shade(c.g), shade(c.b)};
}

// The visible descendants of every node below root, in one walk, so that
// a deep tree is not counted again for each of its pages.
std::unordered_map<const CTreePageStruct*, int> CountDescendants(const CTreePageStruct& root) {
    // In breadth-first order every node comes before its children, so the reverse walk below
    // always finds a child's count before its parent needs it.
    std::vector<const CTreePageStruct*> order{&root};
    for (std::size_t i = 0; i < order.size(); ++i)
        for (const CTreePageStruct* child = order[i]->GetFirstVisibleChild(); child;
             child = child->GetNextVisibleSibling())
            order.push_back(child);
    std::unordered_map<const CTreePageStruct*, int> counts;
    counts.reserve(order.size());
    // A count is the number of children plus their own counts: a root with children X and Y, where
    // X has one child, gives X 1, Y 0 and the root (1 + 1) + (1 + 0) = 3.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        int count = 0;
        for (const CTreePageStruct* child = (*it)->GetFirstVisibleChild(); child;
             child = child->GetNextVisibleSibling())
            count += 1 + counts[child];
        counts[*it] = count;
    }
    return counts;
}

} // namespace

// Cursor 1 walks b1 along rows that end at b2 and steps a1 from row to row; cursor 2 mirrors it,
// walking a2 up to a1 and stepping b2.
const CSimMap::Cursor CSimMap::kCursor1{&CSimCell::a1, &CSimCell::b1, &CSimCell::b2,
                                        &CSimCell::a2, &CSimCell::a,  &CSimCell::b};
const CSimMap::Cursor CSimMap::kCursor2{&CSimCell::b2, &CSimCell::a2, &CSimCell::a1,
                                        &CSimCell::b1, &CSimCell::b,  &CSimCell::a};

void CSimMap::Create() {
    Traced("CSimMap::Create failed\n", [this] { Redraw(); });
}

void CSimMap::Redraw() {
    Traced("CSimMap::Redraw failed\n", [this] {
        Layout();
        // DrawLayout is told whether the map is empty and calls back with a horizontal offset,
        // which is kept in m_shift and added to every x by Project.
        DrawLayout(m_cells.empty(), [this](int dx, int) { m_shift = dx; });
    });
}

void CSimMap::Layout() {
    // Everything the previous layout left must be cleared first, because PlaceCell only raises the
    // maxima and appends to the buckets.
    m_cells.clear();
    m_bucketHeads.assign(kBuckets, -1);
    m_bucketTails.assign(kBuckets, -1);
    m_maxA = m_maxB = m_maxH = m_maxSum = 0;
    m_shift = 0;
    ClearBounds();
    m_newPageCutoff = NewPageCutoff();
    CPage* home = GetHomePage();
    // Without a home page the cell list stays empty, so no tower is drawn or saved as a link.
    if (!home)
        return;
    AssignPages(*home);
    // The home tower stands at the ground origin on side 0 with plot kHomePlot (64) at level 0;
    // with spacing 4 and drop height 8 it covers 64 x 64 and stands 128 tall.
    Place(0, 0, 0, 0, kHomePlot, 0);
    // Labels come after placement, because their rectangles depend on the final maxima that
    // Project uses.
    ExtendByLabels();
}

// Breadth first, so that a site too large for the map keeps its upper levels.
void CSimMap::AssignPages(CPage& home) {
    // Cell 0 is always the home page, with parent -1 and slot 0 from the defaults; Place,
    // ExtendByLabels, Draw and HasLeaderBeyond rely on this.
    m_cells.emplace_back();
    m_cells[0].page = &home;
    const CTreePageStruct* root = home.GetNode();
    if (!root)
        return;
    const auto descendants = CountDescendants(*root);
    // The loop runs over a vector that grows inside it, which produces the breadth-first order;
    // cells are reached by index because emplace_back may reallocate and move them.
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const CTreePageStruct* node = m_cells[i].page->GetNode();
        if (!node)
            continue;
        const auto found = descendants.find(node);
        m_cells[i].descendants = found != descendants.end() ? found->second : 0;
        // A page without listed children gets first = size and last = size - 1, so CountChildren
        // returns 0.
        m_cells[i].first = static_cast<int>(m_cells.size());
        ForEachVisibleChild(*node, [&](const CTreePageStruct& child) {
            const CLink* own = child.GetPage()->GetOwnLink();
            // A child whose own link is a rule target gets no cell at all.
            if (own && own->GetType() == kLinkRuleTarget)
                return;
            // Once kMaxCells (15000) is reached, every further child is left out and the map is
            // flagged as having dropped pages.
            if (m_cells.size() >= static_cast<std::size_t>(kMaxCells)) {
                SetPagesDropped(true);
                return;
            }
            CSimCell& cell = m_cells.emplace_back();
            cell.page = child.GetPage();
            cell.parent = static_cast<int>(i);
            cell.slot = static_cast<int>(m_cells.size() - 1);
        });
        m_cells[i].last = static_cast<int>(m_cells.size()) - 1;
    }
}

// Sizes the tower from its plot: with spacing 2, a plot of 32 gives a footprint of 16 and a step
// of 16. Cursor 1 starts at (a + plot, b) and cursor 2 at (a, b + plot). Returns false, leaving
// the tower unplaced and the maxima unchanged, when the bounds cannot grow to hold it.
bool CSimMap::PlaceCell(CSimCell& cell, int a, int b, int side, int plot, int level) {
    const CSimMapStyle& style = Style();
    cell.level = level;
    cell.side = side;
    cell.a = a;
    cell.b = b;
    cell.footprint = plot * style.GetSpacing() / 4;
    cell.height = style.GetDropHeight() * plot / 4;
    // Rows advance by half the plot, but never by less than 1.
    cell.step = std::max(plot / 2, 1);
    cell.a1 = a + plot;
    cell.b1 = b;
    cell.a2 = a;
    cell.b2 = b + plot;
    const int maxA = std::max(m_maxA, a + cell.footprint);
    const int maxB = std::max(m_maxB, b + cell.footprint);
    const int maxH = std::max(m_maxH, cell.height);
    // The front corner at ground level is the lowest drawn point, projecting to y = (a + b + 2 *
    // footprint) / 2 + maxH, so maxSum tracks that sum.
    const int maxSum = std::max(m_maxSum, a + 2 * cell.footprint + b);
    // Since x = a - b + maxB, the ground spans 0 to maxA + maxB across; y runs from the roofs,
    // which stay at or below 0 because no tower is taller than maxH, down to maxSum / 2 + maxH.
    if (!ExtendBounds({0, 0, maxA + maxB, maxSum / 2 + maxH})) {
        cell.placed = false;
        return false;
    }
    cell.placed = true;
    m_maxA = maxA;
    m_maxB = maxB;
    m_maxH = maxH;
    m_maxSum = maxSum;
    // A tower left out gets no sub-map: nothing would lead to it.
    if (level == 1 && cell.descendants > 1 && cell.CountChildren() < cell.descendants)
        cell.subMap = NextSubMapNumber();
    else if (level == 0 && !IsMainHome(cell.page))
        cell.subMap = -1;
    // A larger a + b lies lower and nearer on screen, so towers in later buckets are drawn over
    // earlier ones; appending at the tail keeps placement order within a bucket.
    const int bucket = a + b;
    if (bucket >= 0 && bucket < kBuckets) {
        if (m_bucketTails[bucket] >= 0)
            m_cells[static_cast<std::size_t>(m_bucketTails[bucket])].next = cell.slot;
        else
            m_bucketHeads[bucket] = cell.slot;
        m_bucketTails[bucket] = cell.slot;
    }
    return true;
}

// Places one tower, then its children one at a time; each child takes the chosen cursor's current
// position before that cursor advances, and recurses at half the plot one level down.
void CSimMap::Place(int index, int a, int b, int side, int plot, int level) {
    CSimCell& cell = m_cells[static_cast<std::size_t>(index)];
    if (!PlaceCell(cell, a, b, side, plot, level))
        return;
    // Levels 0 up to the style's depth get towers: with depth 3 the deepest towers are at level 3,
    // on plots of 64 / 8 = 8.
    const bool deeper = level < Style().GetDepth();
    int placedBy1 = 0;
    int placedBy2 = 0;
    const int children = cell.CountChildren();
    for (int i = 0; i < children; ++i) {
        // Children alternate between the cursors in pairs: on side 0, g runs 1, 2, 3, 0, which
        // gives cursors 1, 2, 2, 1; on side 1 it runs 3, 0, 1, 2, which gives 2, 1, 1, 2.
        const int g = (side == 1 ? i + 3 : i + 1) % 4;
        int childA = 0;
        int childB = 0;
        int childSide = 0;
        int row = 0;
        if (g <= 1) {
            // When the cursor passes kPlotLimit, all remaining children of this tower are left
            // out, not only this one.
            if (cell.a1 > kPlotLimit || cell.b1 > kPlotLimit) {
                SetPagesDropped(true);
                return;
            }
            childA = cell.a1;
            childB = cell.b1;
            AdvanceCursor(cell, kCursor1);
            childSide = 1;
            // Each cursor numbers its own children from 0, and that number becomes the child's
            // label row.
            row = placedBy1++;
        } else {
            if (cell.a2 > kPlotLimit || cell.b2 > kPlotLimit) {
                SetPagesDropped(true);
                return;
            }
            childA = cell.a2;
            childB = cell.b2;
            AdvanceCursor(cell, kCursor2);
            row = placedBy2++;
        }
        // Below the depth the cursors still move, since they push the
        // ancestors' blocks, but no tower is built.
        if (!deeper || !HasStackSpace())
            continue;
        // The unplaced child with the fewest visible descendants goes next, so cursor positions
        // are handed out to the smallest subtrees first.
        const int child = ChooseChild(cell);
        if (child < 0 || child == index)
            continue;
        m_cells[static_cast<std::size_t>(child)].labelRow = row;
        Place(child, childA, childB, childSide, plot / 2, level + 1);
    }
}

// Scans the parent's child range for unplaced cells. On equal counts the earlier index wins, since
// only a strictly smaller count replaces the choice. Returns -1 when there are no children or all
// are placed.
int CSimMap::ChooseChild(const CSimCell& cell) const {
    int chosen = -1;
    for (int i = cell.first; i <= cell.last; ++i) {
        const CSimCell& child = m_cells[static_cast<std::size_t>(i)];
        if (!child.placed &&
            (chosen < 0 ||
             child.descendants < m_cells[static_cast<std::size_t>(chosen)].descendants))
            chosen = i;
    }
    return chosen;
}

// Children fill their parent's block in rows; a block that grows pushes
// its ancestors' cursors past it. A cursor moves its walking coordinate a
// step at a time and, at the end of a row, its far coordinate; cursor 2 is
// cursor 1 with the ground axes swapped.
void CSimMap::AdvanceCursor(CSimCell& x, const Cursor& c) {
    // Before x moves, each ancestor is pushed past x's current position. If x's far coordinate has
    // reached the ancestor's, the ancestor starts a new row beyond it. If x's walk has reached the
    // ancestor's row end, that end moves out and the ancestor's other cursor restarts from the
    // plot corner.
    for (int up = x.parent; up >= 0; up = m_cells[static_cast<std::size_t>(up)].parent) {
        CSimCell& n = m_cells[static_cast<std::size_t>(up)];
        if (x.*c.far >= n.*c.far) {
            n.*c.walk = n.*c.walkBase;
            while (n.*c.far <= x.*c.far)
                n.*c.far += n.step;
        }
        if (x.*c.walk >= n.*c.otherFar) {
            n.*c.otherWalk = n.*c.farBase;
            while (n.*c.otherFar <= x.*c.walk)
                n.*c.otherFar += n.step;
        }
    }
    // Then x itself advances: with step 32, b1 = 32 and b2 = 64, cursor 1 moves b1 to 64, which
    // reaches the row end, so a1 grows by 32 and b1 returns to b.
    x.*c.walk += x.step;
    if (x.*c.walk >= x.*c.otherFar) {
        x.*c.far += x.step;
        x.*c.walk = x.*c.walkBase;
    }
}

// Grows the bounds by every placed first-level label, measured on a 1 x 1 canvas prepared by the
// same PrepareDC as Draw, so the picture is sized before anything is drawn.
void CSimMap::ExtendByLabels() {
    if (m_cells.empty())
        return;
    QImage scratch = gfx::NewCanvas(1, 1, gfx::GetSysColors().window);
    gfx::Dc dc(scratch);
    PrepareDC(dc);
    const CSimCell& home = m_cells[0];
    for (int i = home.first; i <= home.last; ++i) {
        const CSimCell& cell = m_cells[static_cast<std::size_t>(i)];
        if (!cell.placed)
            continue;
        const QSize size = dc.TextExtent(GetPageLabel(cell.page, Style().titleStyle));
        ExtendBounds(ChildLabelRect(cell, size.width(), size.height()));
    }
}

QPoint CSimMap::Project(int a, int b, int z) const {
    // a runs down to the right and b down to the left: with maxB 128, maxH 128 and shift 0, the
    // point (64, 0, 0) maps to (192, 160). The halved sum is truncated by the cast.
    const double x = static_cast<double>(m_shift) + a - b + m_maxB;
    const double y = (a + b) / 2.0 + m_maxH - z;
    return {static_cast<int>(x), static_cast<int>(y)};
}

std::array<QPoint, 4> CSimMap::Roof(const CSimCell& cell) const {
    const int s = cell.footprint;
    const int h = cell.height;
    return {Project(cell.a, cell.b + s, h), Project(cell.a, cell.b, h),
            Project(cell.a + s, cell.b, h), Project(cell.a + s, cell.b + s, h)};
}

gfx::Rect CSimMap::DiamondRect(const CSimCell& cell) const {
    // The icon is 2 * kDiamond wide and kDiamond tall, hanging below the roof's back corner.
    const QPoint back = Project(cell.a, cell.b, cell.height);
    return {back.x() - kDiamond, back.y(), back.x() + kDiamond, back.y() + kDiamond};
}

std::vector<QPoint> CSimMap::LinkPolygon(const CSimCell& cell) const {
    const std::array<QPoint, 4> roof = Roof(cell);
    if (cell.subMap == 0)
        return {roof.begin(), roof.end()};
    const gfx::Rect d = DiamondRect(cell);
    const int middle = (d.top + d.bottom) / 2;
    const int x = (d.left + d.right) / 2;
    // The outline runs from the roof's right corner into the icon's right point, down to its
    // bottom point and out at its left point, so the icon and the roof's back corner lie outside
    // the roof's link area.
    return {roof[0], roof[3], roof[2], {d.right, middle}, {x, d.bottom}, {d.left, middle}};
}

gfx::Rect CSimMap::ChildLabelRect(const CSimCell& cell, int cx, int cy) const {
    // Rows stack down from the top of the picture: with a 14-pixel line, row 2 spans y 28 to 7 +
    // 42 = 49, half a line taller than the row itself.
    const int top = cell.labelRow * cy;
    const int bottom = cy / 2 + cy * (cell.labelRow + 1);
    const int half = cell.footprint / 2;
    // Side 1 labels sit kLabelGap to the right of where the tower's centre line meets the b = 0
    // edge; side 0 labels sit kLabelGap to the left of the a = 0 edge.
    if (cell.side == 1) {
        const int x = Project(cell.a + half, 0, 0).x();
        return {x + kLabelGap, top, x + kLabelGap + cx, bottom};
    }
    const int x = Project(0, cell.b + half, 0).x();
    return {x - kLabelGap - cx, top, x - kLabelGap, bottom};
}

void CSimMap::Draw(gfx::Dc& dc) {
    // The caller's font is put back at the end, whatever PrepareDC selects.
    const QFont font = dc.GetFont();
    PrepareDC(dc);
    // Buckets are walked in rising a + b, from back to front, so each tower covers the ones behind
    // it.
    for (int head : m_bucketHeads)
        for (int i = head; i >= 0; i = m_cells[static_cast<std::size_t>(i)].next)
            DrawTower(dc, m_cells[static_cast<std::size_t>(i)]);
    // Labels are drawn after all towers, so no tower hides them.
    if (!m_cells.empty()) {
        DrawHomeLabel(dc);
        const CSimCell& home = m_cells[0];
        for (int i = home.first; i <= home.last; ++i)
            if (m_cells[static_cast<std::size_t>(i)].placed)
                DrawChildLabel(dc, m_cells[static_cast<std::size_t>(i)]);
    }
    dc.SelectFont(font);
}

// Faces are filled without outlines, so that the small towers of deep
// levels keep their colours.
void CSimMap::DrawTower(gfx::Dc& dc, const CSimCell& cell) {
    // Towers below the depth, or ones whose bounds could not grow, have no position and are
    // skipped.
    if (!cell.page || !cell.placed)
        return;
    const gfx::Rgb color = Style().GetLevelColor(cell.level);
    const int s = cell.footprint;
    const int h = cell.height;
    const int a = cell.a;
    const int b = cell.b;
    dc.Save();
    dc.SelectPen({gfx::PenStyle::Null, 0, {}});
    // Only the two faces toward the viewer are filled, the one along b + s and the one along a +
    // s; the roof goes last and covers their tops.
    const std::array<QPoint, 4> left{Project(a, b + s, 0), Project(a + s, b + s, 0),
                                     Project(a + s, b + s, h), Project(a, b + s, h)};
    dc.SelectBrush(color);
    dc.Polygon(left);
    const std::array<QPoint, 4> right{Project(a + s, b + s, 0), Project(a + s, b, 0),
                                      Project(a + s, b, h), Project(a + s, b + s, h)};
    dc.SelectBrush(Shaded(color, -kShade));
    dc.Polygon(right);
    const std::array<QPoint, 4> roof = Roof(cell);
    dc.SelectBrush(Shaded(color, kShade));
    dc.Polygon(roof);
    dc.Restore();

    const int whatsNew = GetStyle()->GetWhatsNewIcon();
    // The icon appears only when the style names one and the page is newer than the cutoff taken
    // at layout.
    if (whatsNew != 0 && IsNewPage(*cell.page, m_newPageCutoff)) {
        // The icon's top is set 8 pixels above the middle between the roof's back and front
        // corners, at the left corner's x.
        const int middle = (roof[1].y() + roof[3].y()) / 2;
        DrawImageListIcon(g_mapIconLists ? g_mapIconLists->GetWhatsNewIcons() : nullptr, whatsNew,
                          dc, roof[0].x(), middle - 8);
    }
    if (cell.subMap != 0)
        DrawDiamond(dc, cell);
}

// A plus on a yellow diamond leads to the sub-map, a minus back up.
void CSimMap::DrawDiamond(gfx::Dc& dc, const CSimCell& cell) {
    const gfx::Rect d = DiamondRect(cell);
    const int cx = (d.left + d.right) / 2;
    const int cy = (d.top + d.bottom) / 2;
    dc.Save();
    dc.SelectPen({gfx::PenStyle::Null, 0, {}});
    dc.SelectBrush(kDiamondColor);
    const std::array<QPoint, 4> points{QPoint(cx, d.top), QPoint(d.right, cy), QPoint(cx, d.bottom),
                                       QPoint(d.left, cy)};
    dc.Polygon(points);
    dc.SelectPen({gfx::PenStyle::Solid, 0, kBlack});
    // The horizontal bar alone makes the minus on the home tower's way back; a sub-map adds the
    // vertical bar to make a plus.
    dc.MoveTo({cx - 3, cy});
    dc.LineTo({cx + 4, cy});
    if (cell.subMap > 0) {
        dc.MoveTo({cx, cy - 3});
        dc.LineTo({cx, cy + 4});
    }
    dc.Restore();
}

void CSimMap::DrawHomeLabel(gfx::Dc& dc) {
    const CSimCell& home = m_cells[0];
    if (!home.page || !home.placed)
        return;
    const std::array<QPoint, 4> roof = Roof(home);
    const int left = roof[0].x();
    // The label wraps within the roof's width. DT_CALCRECT only measures it into box, and the
    // width is cut back to the roof's if one long word made it wider.
    const int width = roof[2].x() - left;
    const std::string label = GetPageLabel(home.page, Style().titleStyle);
    gfx::Rect box{0, 0, width, 0};
    dc.DrawText(label, box,
                gfx::DT_CENTER | gfx::DT_CALCRECT | gfx::DT_WORDBREAK | gfx::DT_END_ELLIPSIS |
                    gfx::DT_NOPREFIX);
    box.right = std::min(box.right, width);
    const int x = left + (width - box.Width()) / 2;
    // Left and right corners share a y, the roof's middle line, and the text block is centred on
    // it.
    const int y = roof[0].y() - box.Height() / 2;
    // The halo uses the window colour as its background, and the previous background colour is put
    // back afterwards.
    const gfx::Rgb bk = dc.SetBkColor(gfx::GetSysColors().window);
    dc.SetTextColor(gfx::GetSysColors().windowText);
    DrawTextHalo({x, y, x + box.Width(), y + box.Height()}, dc, label, gfx::DT_CENTER);
    dc.SetBkColor(bk);
}

// True when another first-level tower on the same side stands in the same column but farther from
// its edge. All first-level towers share one plot size, so that tower's leader runs along the same
// line over this one, and this tower's own leader is left out.
bool CSimMap::HasLeaderBeyond(const CSimCell& cell) const {
    const CSimCell& home = m_cells[0];
    for (int i = home.first; i <= home.last; ++i) {
        const CSimCell& other = m_cells[static_cast<std::size_t>(i)];
        if (&other == &cell || !other.placed || other.side != cell.side)
            continue;
        if (cell.side == 1 ? other.a == cell.a && other.b > cell.b
                           : other.b == cell.b && other.a > cell.a)
            return true;
    }
    return false;
}

// A leader from the roof's centre to the top edge of the city, then up to
// the label's row; a label that would need the leader to run downward is
// replaced by "(...)" beside the edge point.
void CSimMap::DrawChildLabel(gfx::Dc& dc, const CSimCell& cell) {
    const std::string label = GetPageLabel(cell.page, Style().titleStyle);
    const QSize size = dc.TextExtent(label);
    gfx::Rect r = ChildLabelRect(cell, size.width(), size.height());
    const int half = cell.footprint / 2;
    // Both ends of the leader lie at roof height; the edge point has the same x as the label
    // rectangle's inner side, less kLabelGap.
    const QPoint centre = Project(cell.a + half, cell.b + half, cell.height);
    const QPoint edge = cell.side == 1 ? Project(cell.a + half, 0, cell.height)
                                       : Project(0, cell.b + half, cell.height);
    const int middle = (r.top + r.bottom) / 2;
    const int outward = cell.side == 1 ? kLeaderFoot : -kLeaderFoot;
    const unsigned align = cell.side == 1 ? gfx::DT_LEFT : gfx::DT_RIGHT;
    const gfx::Pen previous = dc.SelectPen({gfx::PenStyle::Dot, 1, kBlack});
    if (!HasLeaderBeyond(cell)) {
        dc.MoveTo(centre);
        dc.LineTo(edge);
    }
    // The label's row must sit at least 10 pixels above the edge point for the leader to rise to
    // it; otherwise "(...)" is drawn beside the edge instead.
    if (edge.y() < middle + 10) {
        dc.MoveTo(edge);
        dc.LineTo({edge.x() + outward, edge.y()});
        static constexpr std::string_view kMore = "(...)";
        const QSize more = dc.TextExtent(kMore);
        const int top = edge.y() - more.height() / 2;
        const int x = edge.x() + outward;
        gfx::Rect box = cell.side == 1 ? gfx::Rect{x, top, x + more.width(), top + more.height()}
                                       : gfx::Rect{x - more.width(), top, x, top + more.height()};
        dc.DrawText(kMore, box, gfx::DT_SINGLELINE | gfx::DT_NOPREFIX | align);
    } else {
        dc.MoveTo(edge);
        // The rise is dotted. The previous pen is selected again before the foot, so the
        // kLeaderFoot-long foot is drawn in it and ends kLabelGap - kLeaderFoot = 3 pixels short
        // of the text.
        dc.LineTo({edge.x(), middle});
        dc.SelectPen(previous);
        dc.LineTo({edge.x() + outward, middle});
        dc.DrawText(label, r, gfx::DT_SINGLELINE | gfx::DT_NOPREFIX | gfx::DT_END_ELLIPSIS | align);
    }
    dc.SelectPen(previous);
}

int CSimMap::CountProgressSteps() const { return CountSubMapSteps(m_cells); }

void CSimMap::Save(const std::string& path, int flags, int depth) {
    Traced("CSimMap::Save failed\n", [&] {
        std::vector<PageItem> items;
        items.reserve(m_cells.size());
        for (const CSimCell& cell : m_cells) {
            // A page without a tower has no roof to link from.
            if (!cell.page || !cell.placed)
                continue;
            PageItem& item = items.emplace_back();
            item.page = cell.page;
            // A back link carries -1 in subMap; the item gets 0 there and sets the backLink flag
            // instead.
            item.subMap = std::max(cell.subMap, 0);
            item.subMapIcon = DiamondRect(cell);
            item.backLink = cell.subMap == -1;
            item.polygon = LinkPolygon(cell);
            // The roof's area ends in the map's extra attributes, none here.
            // Not `= " "`, on which GCC 12 warns falsely (-Wrestrict).
            if (cell.subMap == 0)
                item.polygonAttributes.assign(1, ' ');
        }
        SaveItems(path, flags, depth, items);
    });
}

gfx::Rect CSimMap::GetPageRect(const CPage& page) const {
    // The first placed cell of the page gives its roof's bounding box: left and right corners for
    // x, back and front corners for y. A page without a placed cell gets an empty rectangle.
    for (const CSimCell& cell : m_cells) {
        if (cell.page != &page || !cell.placed)
            continue;
        const std::array<QPoint, 4> roof = Roof(cell);
        return {roof[0].x(), roof[1].y(), roof[2].x(), roof[3].y()};
    }
    return {};
}
