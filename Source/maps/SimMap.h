#pragma once
// The skyscrapers map: the site as a city seen from above at an angle.
// Every page is a square tower, the home page the largest at the back
// corner, each page's children smaller towers packed in a block beside it,
// level by level down to the style's depth. Towers are coloured by level,
// the first-level towers are labelled along the top edge with leader
// lines, and every roof is a polygon link. First-level pages with
// grandchildren get a sub-map.
#include "maps/ImageMap.h"
#include "maps/SimCell.h"
#include "maps/SimMapStyle.h"

#include <QPoint>

#include <array>
#include <vector>

class CSimMap : public CImageMap {
public:
    static constexpr uint32_t kClassId = FourCC("SimM");
    // Towers a map holds at most; further pages are left out.
    static constexpr int kMaxCells = 15000;
    // The home tower's plot.
    static constexpr int kHomePlot = 64;
    // Plots beyond this ground coordinate are not built.
    static constexpr int kPlotLimit = 7499;

    CSimMap() : CImageMap(nullptr) {}
    explicit CSimMap(std::unique_ptr<CMapStyle> style) : CImageMap(std::move(style)) {}

    uint32_t GetClassId() const override { return kClassId; }

    void Create() override;
    void Redraw() override;
    void Draw(gfx::Dc& dc) override;
    void Save(const std::string& path, int flags, int depth) override;
    int CountProgressSteps() const override;
    gfx::Rect GetPageRect(const CPage& page) const override;

    // A ground point at height z, as drawn.
    QPoint Project(int a, int b, int z) const;
    // The roof's left, back, right and front corners.
    std::array<QPoint, 4> Roof(const CSimCell& cell) const;
    // The link area of a tower: its roof, or with a sub-map icon the roof's
    // left, front and right corners and the icon's right, bottom and left.
    std::vector<QPoint> LinkPolygon(const CSimCell& cell) const;
    // The sub-map icon's rectangle round the roof's back corner.
    gfx::Rect DiamondRect(const CSimCell& cell) const;
    // The label rectangle of a first-level tower for a label of cx x cy.
    gfx::Rect ChildLabelRect(const CSimCell& cell, int cx, int cy) const;

    const std::vector<CSimCell>& GetCells() const { return m_cells; }
    int GetShift() const { return m_shift; }

private:
    const CSimMapStyle& Style() const { return StyleAs<CSimMapStyle>(); }
    void Layout();
    void AssignPages(CPage& home);
    void Place(int cell, int a, int b, int side, int plot, int level);
    bool PlaceCell(CSimCell& cell, int a, int b, int side, int plot, int level);
    int ChooseChild(const CSimCell& cell) const;
    // The fields one of a tower's two cursors works on.
    struct Cursor {
        int CSimCell::*far;       // moves at the end of a row
        int CSimCell::*walk;      // moves along the row
        int CSimCell::*otherFar;  // where the row ends: the other cursor's far coordinate
        int CSimCell::*otherWalk; // the other cursor's walking coordinate
        int CSimCell::*farBase;   // the plot's corner on far's axis
        int CSimCell::*walkBase;  // and on walk's axis
    };
    static const Cursor kCursor1;
    static const Cursor kCursor2;
    void AdvanceCursor(CSimCell& x, const Cursor& cursor);
    void ExtendByLabels();

    void DrawTower(gfx::Dc& dc, const CSimCell& cell);
    void DrawDiamond(gfx::Dc& dc, const CSimCell& cell);
    void DrawHomeLabel(gfx::Dc& dc);
    void DrawChildLabel(gfx::Dc& dc, const CSimCell& cell);
    bool HasLeaderBeyond(const CSimCell& cell) const;

    std::vector<CSimCell> m_cells;
    // Heads and tails of the drawing buckets, by a + b.
    std::vector<int> m_bucketHeads;
    std::vector<int> m_bucketTails;
    int m_maxA = 0, m_maxB = 0, m_maxH = 0, m_maxSum = 0;
    int m_shift = 0;
    uint64_t m_newPageCutoff = 0;
};
