#pragma once
// The isometric map: every page a tile, its picture standing on a small
// shaded floor with an outlined label below, in a slanted space
// (IsoLayout.h), joined by grey lines along the depth axis. First-level
// pages with deeper subtrees get sub-maps, which show the pages above
// their home behind it. The page scrolls the picture into view on load.
#include "maps/ImageMap.h"
#include "maps/IsoLayout.h"
#include "maps/IsoMapStyle.h"

#include <vector>

class CIsoMap : public CImageMap {
public:
    static constexpr uint32_t kClassId = FourCC("IsoM");

    // The site-file reader's map: both levels 0 until read.
    CIsoMap();
    explicit CIsoMap(std::unique_ptr<CMapStyle> style);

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

    // The label below a tile's picture: one line, two for the home page and
    // its children when the title style shows two.
    static gfx::Rect LabelRect(const gfx::Rect& box, int lines, int lineHeight);

    const std::vector<IsoMapTile>& GetTiles() const { return m_tiles; }
    int GetLevelLimit() const { return m_levelLimit; }
    int GetCompactLevel() const { return m_compactLevel; }

private:
    const CIsoMapStyle& Style() const { return StyleAs<CIsoMapStyle>(); }
    void Layout();
    void DrawDepthLines(gfx::Dc& dc);
    void DrawTile(gfx::Dc& dc, const IsoMapTile& tile);
    void DrawFloor(gfx::Dc& dc, const IsoMapTile& tile, int layers);
    void ExcludeDeeperTiles(gfx::Dc& dc, std::size_t i);
    static gfx::Rect PictureOf(const IsoMapTile& tile);

    int m_levelLimit = 0;
    int m_compactLevel = 0;
    std::vector<IsoMapTile> m_tiles;
};
