#pragma once
// The grid map, the default style: framed page pictures with a soft shadow
// and a two-line label in a grid (GridLayout.h), joined by elbow lines.
// Three levels fit on one map page; a first-level page whose subtree goes
// deeper gets a sub-map of its own, reached through a small icon that
// shows how many pages lie below it.
#include "maps/GridLayout.h"
#include "maps/GridMapStyle.h"
#include "maps/ImageMap.h"

#include <vector>

class CGridMap : public CImageMap {
public:
    static constexpr uint32_t kClassId = FourCC("GrdM");

    // The site-file reader's map: both levels 0 until read.
    CGridMap();
    explicit CGridMap(std::unique_ptr<CMapStyle> style);

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    uint32_t GetClassId() const override { return kClassId; }

    void Create() override { Redraw(); }
    void Redraw() override;
    void Draw(gfx::Dc& dc) override;
    void Save(const std::string& path, int flags, int depth) override;
    int CountProgressSteps() const override;
    gfx::Rect GetPageRect(const CPage& page) const override;
    void PreparePrinting(CPrintInfo& info) override;

    // The two lines of a cell's label: below the picture and its shadow.
    static gfx::Rect LabelRect(const gfx::Rect& cell, int shadow, int lineHeight);

    const std::vector<GridMapCell>& GetCells() const { return m_cells; }
    int GetLevelLimit() const { return m_levelLimit; }
    int GetCompactLevel() const { return m_compactLevel; }

private:
    const CGridMapStyle& Style() const { return StyleAs<CGridMapStyle>(); }
    void Layout();
    void DrawCell(gfx::Dc& dc, const GridMapCell& cell);
    void DrawConnector(gfx::Dc& dc, const GridMapCell& cell, const gfx::Rect& picture);
    gfx::Rect PictureOf(const GridMapCell& cell) const;

    int m_levelLimit = 0;
    int m_compactLevel = 0;
    std::vector<GridMapCell> m_cells;
};
