/*
 * Lays out and draws the net map. Redraw loads the style's pictures. Layout then walks the main
 * site's tree depth first from its home page, appending one NetMapNode per page and placing it
 * from the column and row counters and from its parent and predecessor records; the placed
 * rectangles grow the map's bounds. Draw paints the records in that order, each with a connector
 * back to its parent, and Save turns each button into a link area. Records refer to their parents
 * by index, so m_nodes must not be reordered between Layout and Draw.
 */
#include "maps/NetMap.h"

#include "foundation/Progress.h"
#include "maps/MapIconLists.h"
#include "maps/MapTreeWalk.h"
#include "maps/PageLabels.h"
#include "maps/Traced.h"
#include "platform/gfx/Filters.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Text.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// The levels a net map shows, before the home page's bonus level.
constexpr int kLevelLimit = 13;
// Deeper levels than this (plus the bonus) get small buttons instead of column buttons.
constexpr int kCompactLevel = 2;

constexpr int kMargin = 10;
constexpr int kLogoTop = 10;
constexpr int kLogoHeight = 90;
constexpr int kLargeHeight = 70;
constexpr int kLargePitch = 70;
constexpr int kLargeTop = 30;
constexpr int kCentredPitch = 80;
constexpr int kCentredTop = 20;
constexpr int kColumnHeight = 30;
constexpr int kSmallPitch = 20;
// The icon in a large button: at most this size, this far below its top.
constexpr int kIconWidth = 80;
constexpr int kIconHeight = 30;
constexpr int kIconTop = 8;

constexpr gfx::Rgb kDotColor{51, 51, 51};
constexpr gfx::Rgb kBlack{0, 0, 0};
// Dots stand at least this far apart (across plus down) on dotted lines.
constexpr int kDotSpacing = 8;
// Dotted lines start and end on multiples of this.
constexpr int kDotGrid = 4;

// Returns null when there is no web or no main site.
CPage* MainHome() {
    const CSite* main = g_theWeb ? g_theWeb->GetMainSite() : nullptr;
    return main ? main->GetHomePage() : nullptr;
}

int VisibleChildren(const CTreePageStruct* node) { return node ? CountSubtree(*node).children : 0; }

// The what's-new marker overlaps the button's top-right corner: it is 25 by 16 and reaches from 16
// left of the right edge to 9 past it, starting 5 above the top.
gfx::Rect MarkerRect(const gfx::Rect& button) {
    return {button.right - 16, button.top - 5, button.right + 9, button.top + 11};
}

} // namespace

// The dotted connectors: a dot wherever the line has come far enough from
// the last dot, so that the dots of one drawing run evenly along the
// connectors that follow each other. On the screen a dot is a small plus;
// printed, one black unit.
class NetDottedPath {
public:
    explicit NetDottedPath(gfx::Dc& dc) : m_dc(dc) {}

    void MoveTo(QPoint p) { m_position = p; }
    void LineTo(QPoint end) {
        // Both ends snap down to the kDotGrid grid, so with a grid of 4 the point (13, 22) becomes
        // (12, 20).
        const QPoint from = Snap(m_position);
        const QPoint to = Snap(end);
        for (const QPoint& p : gfx::LineDDA(from, to)) {
            // The distance is measured across plus down from the last dot drawn, which carries
            // over between LineTo calls, so a short segment may add no dot at all.
            if (m_lastDot &&
                std::abs(p.x() - m_lastDot->x()) + std::abs(p.y() - m_lastDot->y()) < kDotSpacing)
                continue;
            Dot(p);
            m_lastDot = p;
        }
        // The unsnapped end is kept, and the next segment snaps it afresh.
        m_position = end;
    }

private:
    static QPoint Snap(QPoint p) { return {p.x() - p.x() % kDotGrid, p.y() - p.y() % kDotGrid}; }

    void Dot(QPoint p) {
        const int x = p.x();
        const int y = p.y();
        // The screen plus is two 3-by-1 bars crossing at (x+1, y+1).
        if (m_dc.IsMmText()) {
            m_dc.FillRect({x, y + 1, x + 3, y + 2}, kDotColor);
            m_dc.FillRect({x + 1, y, x + 2, y + 3}, kDotColor);
        } else {
            m_dc.FillRect({x + 2, y + 2, x + 3, y + 3}, kBlack);
        }
    }

    gfx::Dc& m_dc;
    QPoint m_position;
    std::optional<QPoint> m_lastDot;
};

CNetMap::CNetMap() : CImageMap(nullptr) {}

CNetMap::CNetMap(std::unique_ptr<CMapStyle> style) : CImageMap(std::move(style)) {
    // The bonus is taken once, from the main site at construction; afterwards the limits change
    // only through Read.
    const int bonus = HomeLevelBonus(MainHome());
    m_levelLimit = kLevelLimit + bonus;
    m_compactLevel = kCompactLevel + bonus;
    if (const CMapStyle* own = GetStyle())
        m_labelFont = gfx::MakeFont(own->GetLogFont());
}

void CNetMap::Read(CObjIStream& in) {
    CImageMap::Read(in);
    // These are read in the order Write stores them, after the base's fields.
    m_levelLimit = in.ReadLong();
    m_compactLevel = in.ReadLong();
}

void CNetMap::Write(CObjOStream& out) const {
    CImageMap::Write(out);
    out.WriteLong(m_levelLimit);
    out.WriteLong(m_compactLevel);
}

void CNetMap::Create() {
    Traced("CNetMap::Create failed\n", [this] { Redraw(); });
}

void CNetMap::Redraw() {
    Traced("CNetMap::Redraw failed\n", [this] {
        // A new CNetRes on each redraw reloads the logo and icon, so a changed picture path takes
        // effect.
        m_res = std::make_unique<CNetRes>(Style());
        Layout();
        // The callback moves every cell and button by the offset it is given, so the records stay
        // matched to the picture.
        DrawLayout(m_nodes.empty(), [this](int dx, int dy) {
            for (NetMapNode& node : m_nodes) {
                node.cell = node.cell.Offset(dx, dy);
                node.button = node.button.Offset(dx, dy);
            }
        });
    });
}

// Without a main site or home page the map is empty: the page then holds
// no areas and the picture is one pixel.
void CNetMap::Layout() {
    m_nodes.clear();
    ClearBounds();
    m_column = 0;
    m_row = 0;
    CPage* home = MainHome();
    if (!home)
        return;
    // rel below is level minus this bonus. With a bonus of 1, the home page's single child has rel
    // 0 and is centred, and its children form the top row.
    m_bonus = HomeLevelBonus(home);
    // The home page gets parent -1, so it draws no connector.
    LayoutNode(*home, -1, 0);
}

// Records are placed on the way down; the bounds grow on the way back up,
// so a record's children are in them before it.
void CNetMap::LayoutNode(CPage& page, int parent, int level) {
    NetMapNode record;
    record.page = &page;
    record.parent = parent;
    record.level = level;
    record.column = m_column;
    record.row = m_row;
    m_nodes.push_back(record);
    // An index is kept instead of a reference because the recursion below appends to m_nodes and
    // may reallocate it.
    const std::size_t index = m_nodes.size() - 1;
    const int rel = level - m_bonus;
    Place(index, rel);
    // Each record takes one row, so its first child starts one row lower.
    ++m_row;

    if (const CTreePageStruct* node = page.GetNode()) {
        const DescentLimits limits{m_levelLimit, false};
        const int self = static_cast<int>(index);
        ForEachVisibleChild(*node, [&](const CTreePageStruct& child) {
            // The record count has an effect only in a preview, so here only the level limit and
            // the stack depth apply.
            if (limits.Allow(level + 1, m_nodes.size()))
                LayoutNode(*child.GetPage(), self, level + 1);
        });
    }
    // After a whole top-row subtree (rel 1) is placed, the next sibling starts a new column and
    // the row returns to this level; with bonus 0 and level 1, the next large button again sits in
    // row 1.
    if (level > 0 && rel == 1) {
        ++m_column;
        m_row = level;
    }

    // The record is fetched again after the recursion, for the same reallocation reason.
    NetMapNode& placed = m_nodes[index];
    // Both rectangles are always offered to the bounds, even when the first is refused; drawn is
    // false if either is refused.
    const bool cellFits = ExtendBounds(placed.cell);
    const bool buttonFits = ExtendBounds(placed.button);
    placed.drawn = cellFits && buttonFits;
    // The marker joins the bounds whether or not the style shows a what's-new icon.
    if (IsNewPage(page, NewPageCutoff()))
        ExtendBounds(MarkerRect(placed.button));
}

void CNetMap::Place(std::size_t index, int rel) {
    NetMapNode& node = m_nodes[index];
    // Positions are in multiples of the column width w, which the style clamps to 100 to 140.
    const int w = Style().GetColWidth();
    CTreePageStruct* tree = node.page->GetNode();
    if (node.level == 0) {
        node.kind = kNetLogo;
        // The logo is centred over the branch node's visible children. With w 100, 4 children and
        // a 300-wide logo, x = (400 - 300) / 2 + 10 = 60.
        const int n = VisibleChildren(tree ? tree->FindBranchNode() : nullptr);
        const QImage* logo = m_res && !m_res->GetLogo().isNull() ? &m_res->GetLogo() : nullptr;
        const int width = logo ? logo->width() : w;
        const int height = logo ? logo->height() : kLogoHeight;
        const int x = (w * n - width) / 2 + kMargin;
        node.cell = node.button = {x, kLogoTop, x + width, kLogoTop + height};
        return;
    }
    const int c = node.column;
    if (rel < 2) {
        node.kind = kNetLargeButton;
        // A top-row button sits in its column; with row 1, y = 1 * 70 + 30 = 100.
        int x = c * w + kMargin;
        int y = node.row * kLargePitch + kLargeTop;
        // A page with rel 0 is centred over its own visible children instead of taking a column.
        // With w 100 and 3 children, x = 100 * 2 / 2 + 10 = 110.
        if (rel <= 0) {
            x = w * (VisibleChildren(tree) - 1) / 2 + kMargin;
            y = node.row * kCentredPitch + kCentredTop;
        }
        node.cell = {x, y, x + w, y + kLargeHeight};
        node.button = {x + 15, y, x + w - 15, y + 50};
        return;
    }
    // From rel 2 on, the parent is always an earlier record, so its cell is already set.
    const NetMapNode& parent = m_nodes[static_cast<std::size_t>(node.parent)];
    if (node.level > m_compactLevel) {
        node.kind = kNetSmallButton;
        // k counts the rows placed between the parent and this record, so small buttons stack
        // below the parent's cell; the third row after the parent has k 2 and sits 40 below it.
        const int k = node.row - parent.row - 1;
        const int y = parent.cell.bottom + kSmallPitch * k;
        const int left = c * w + kMargin;
        node.cell = {left, y, left + w, y + kSmallPitch};
        node.button = {left + 12, y, left + 12 + (w - 25), y + 15};
        return;
    }
    node.kind = kNetColumnButton;
    // Below the record placed just before, a little lower after a deeper one.
    const NetMapNode& previous = m_nodes[index - 1];
    int y = previous.cell.bottom != 0 ? previous.cell.bottom : parent.cell.bottom;
    // For example, a level-2 button that follows a level-3 one starts 10 below the earlier cell's
    // bottom.
    if (node.level < previous.level)
        y += 10;
    node.cell = {c * w + kMargin, y, (c + 1) * w + kMargin, y + kColumnHeight};
    // The button is inset 22 on the left, leaving room for the connector that ends 2 before it,
    // and 3 on the right.
    node.button = {c * w + 22, y, (c + 1) * w - 3, y + 25};
}

void CNetMap::Draw(gfx::Dc& dc) {
    PrepareDC(dc);
    // The previous brush is kept so that it can be reselected once all records are drawn.
    const std::optional<gfx::Rgb> brush = dc.SelectBrush(kBlack);
    NetDottedPath dots(dc);
    const std::size_t n = m_nodes.size();
    // shown starts at -1 so that the first record always reports. With 300 records, 0 is reported
    // at the first record and 1 at the third.
    int shown = -1;
    for (std::size_t i = 0; i < n; ++i) {
        DrawNode(dc, m_nodes[i], dots);
        const int percent = static_cast<int>((i + 1) * 100 / n);
        if (percent != shown)
            SetProgress(shown = percent);
    }
    dc.SelectBrush(brush);
}

void CNetMap::DrawNode(gfx::Dc& dc, const NetMapNode& node, NetDottedPath& dots) {
    // A record that did not fit draws nothing, not even its connector, although Save still links
    // it.
    if (!node.page || !node.drawn)
        return;
    const CNetMapStyle& style = Style();
    const gfx::Rect& b = node.button;
    switch (node.kind) {
    case kNetLogo:
        if (m_res && !m_res->GetLogo().isNull())
            DrawBitmap(dc, m_res->GetLogo(), b);
        break;
    case kNetSmallButton: {
        const CNetMapStyle::ColorScheme scheme = CNetMapStyle::GetColorScheme(style.colorRowN);
        dc.FillRect(b, scheme.face);
        dc.FrameRect(b, scheme.shadow);
        // SelectFont returns the font it replaces, and that font is restored after the label;
        // without a label font, the current font is simply reselected.
        const QFont font = m_labelFont ? dc.SelectFont(*m_labelFont) : dc.GetFont();
        DrawPageText(GetPageLabel(node.page, style.titleStyle), gfx::DT_CENTER, dc, b);
        dc.SelectFont(font);
        break;
    }
    case kNetLargeButton:
    case kNetColumnButton: DrawBevelButton(dc, node); break;
    default: break;
    }
    DrawConnector(dc, node, dots);
    // An icon number of 0 turns the what's-new marker off.
    const int whatsNew = style.GetWhatsNewIcon();
    if (whatsNew != 0 && IsNewPage(*node.page, NewPageCutoff())) {
        const gfx::Rect marker = MarkerRect(b);
        DrawImageListIcon(g_mapIconLists ? g_mapIconLists->GetWhatsNewIcons() : nullptr, whatsNew,
                          dc, marker.left, marker.top);
    }
}

// A face with 2-pixel light edges at the top and left and shadow edges at
// the bottom and right; a large button shows the style's icon above its
// label.
void CNetMap::DrawBevelButton(gfx::Dc& dc, const NetMapNode& node) {
    const CNetMapStyle& style = Style();
    const bool large = node.kind == kNetLargeButton;
    const CNetMapStyle::ColorScheme scheme =
        CNetMapStyle::GetColorScheme(large ? style.colorRow1 : style.colorRow2);
    const gfx::Rect& b = node.button;
    dc.FillRect(b, scheme.face);
    // The shadow strips are drawn after the light ones, so at the top-right and bottom-left
    // corners the shadow covers the light.
    dc.FillRect({b.left, b.top, b.left + 2, b.bottom}, scheme.light);
    dc.FillRect({b.left, b.top, b.right, b.top + 2}, scheme.light);
    dc.FillRect({b.right - 1, b.top + 1, b.right, b.bottom}, scheme.shadow);
    dc.FillRect({b.right - 2, b.top + 2, b.right - 1, b.bottom}, scheme.shadow);
    dc.FillRect({b.left + 1, b.bottom - 1, b.right, b.bottom}, scheme.shadow);
    dc.FillRect({b.left + 2, b.bottom - 2, b.right, b.bottom - 1}, scheme.shadow);

    gfx::Rect text = b;
    const QImage* icon = large && m_res && !m_res->GetIcon().isNull() ? &m_res->GetIcon() : nullptr;
    if (icon) {
        int w = icon->width();
        int h = icon->height();
        // An oversized icon is shrunk by a whole factor: 160 by 45 gives max(2, 1) = 2 and becomes
        // 80 by 22.
        if (w > kIconWidth || h > kIconHeight) {
            const int m = std::max(w / kIconWidth, h / kIconHeight);
            w /= m;
            h /= m;
        }
        const int left = b.left + (b.Width() - w) / 2;
        DrawBitmap(dc, *icon, {left, b.top + kIconTop, left + w, b.top + kIconTop + h});
        // The label starts below the icon, so the icon's height comes out of the text area.
        text.top = b.top + kIconTop + h;
    }
    const int inset = large ? 4 : 5;
    text = {text.left + 3, text.top + inset, text.right - 3, text.bottom - inset};
    const gfx::Rgb color = dc.SetTextColor(scheme.text);
    DrawPageText(GetPageLabel(node.page, style.titleStyle), gfx::DT_CENTER, dc, text);
    dc.SetTextColor(color);
}

void CNetMap::DrawConnector(gfx::Dc& dc, const NetMapNode& node, NetDottedPath& dots) {
    // The home record, with parent -1, is skipped here.
    if (node.parent < 0 || node.parent >= static_cast<int>(m_nodes.size()))
        return;
    const gfx::Rect& from = m_nodes[static_cast<std::size_t>(node.parent)].button;
    const int x0 = from.left + from.Width() / 2;
    // Connectors start 4 below the middle of the parent's button.
    const int y0 = from.bottom + 4;
    const gfx::Rect& b = node.button;
    switch (node.kind) {
    case kNetLargeButton: {
        // The line drops halfway, runs across to the button's centre and drops again to 4 above
        // it. From y0 104 to a top of 200, ym = 104 + (200 - 104 - 4) / 2 = 150.
        const int ym = y0 + (b.top - y0 - 4) / 2;
        const int xc = b.left + b.Width() / 2;
        dots.MoveTo({x0, y0});
        dots.LineTo({x0, ym});
        dots.LineTo({xc, ym});
        dots.LineTo({xc, b.top - 4});
        break;
    }
    case kNetColumnButton: {
        // The line drops 10, runs across to 12 left of the button, goes down to the button's
        // middle, then right to 2 before its edge.
        const int ymid = b.top + b.Height() / 2;
        dots.MoveTo({x0, y0});
        dots.LineTo({x0, y0 + 10});
        dots.LineTo({b.left - 12, y0 + 10});
        dots.LineTo({b.left - 12, ymid});
        dots.LineTo({b.left - 2, ymid});
        break;
    }
    case kNetSmallButton: {
        // A small button gets only a 5-pixel solid tick above its centre, drawn directly on dc
        // rather than dotted.
        const int x = (b.left + b.right) / 2;
        dc.MoveTo({x, b.top - 5});
        dc.LineTo({x, b.top});
        break;
    }
    default: break;
    }
}

void CNetMap::Save(const std::string& path, int flags, int depth) {
    Traced("CNetMap::Save failed\n", [&] {
        // Every placed page links from its button, drawn or not.
        std::vector<PageItem> items;
        items.reserve(m_nodes.size());
        for (const NetMapNode& node : m_nodes)
            if (node.page)
                items.push_back({node.page, node.button, 0, {}, false, {}, {}});
        SaveItems(path, flags, depth, items);
    });
}

// The first record of the page wins; a page that was not placed gives an empty rectangle.
gfx::Rect CNetMap::GetPageRect(const CPage& page) const {
    for (const NetMapNode& node : m_nodes)
        if (node.page == &page)
            return node.button;
    return {};
}
