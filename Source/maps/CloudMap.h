#pragma once
// The page cloud: the home page in the middle, its children on a circle
// round it, each child's children on a smaller circle round that child,
// and so on down the whole tree, every level smaller, paler and in a
// smaller font, joined by dotted lines between picture centres. Each
// first-level page with children gets a sub-map: a cloud centred on it.
#include "maps/CloudMapStyle.h"
#include "maps/ImageMap.h"

#include <QFont>

#include <array>
#include <vector>

class CTreePageStruct;

// How one of the first five levels is drawn; deeper levels draw as the
// fifth, without labels.
struct CloudLevelFont {
    int scale = 0;        // per cent: 110, 100, 50, 33, 25
    gfx::Rgb textColor{}; // grey
    int pictureWidth = 0;
    int pictureHeight = 0;
    int lineAllowance = 0; // the height of the label's lines
    int fontHeight = 0;    // LOGFONT height
    QFont font;
};

struct CloudMapCell {
    CPage* page = nullptr;
    int parent = -1; // -1 for the home page
    int level = 0;
    int subMap = 0; // 0: none
    gfx::Rect cell;
};

class CCloudMap : public CImageMap {
public:
    static constexpr uint32_t kClassId = FourCC("CloM");
    static constexpr int kLevels = 5;
    // From this level on a picture has faded into the background: it is
    // neither drawn nor linked.
    static constexpr int kInvisibleLevel = 9;

    // The site-file reader's map: level limit 0 until read.
    CCloudMap();
    explicit CCloudMap(std::unique_ptr<CMapStyle> style);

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

    // The scale in per cent of a level's pictures and fonts.
    static int LevelScale(int level);
    // The blend weight of a level's pictures: full for the first two
    // levels, halved for each deeper one, 0 from kInvisibleLevel on.
    static int LevelAlpha(int level);
    // The parts of a cell of the given level.
    static gfx::Rect PictureRect(const gfx::Rect& cell, int level);
    static gfx::Rect NewMarkerRect(const gfx::Rect& picture);

    const std::vector<CloudMapCell>& GetCells() const { return m_cells; }
    const std::array<CloudLevelFont, kLevels>& GetLevelFonts() const { return m_fonts; }
    int GetLevelLimit() const { return m_levelLimit; }

private:
    const CCloudMapStyle& Style() const { return StyleAs<CCloudMapStyle>(); }
    void MakeLevelFonts();
    void Layout();
    void LayoutCell(const CTreePageStruct& node, int x, int y, int r, int level, int parent);
    void DrawCell(gfx::Dc& dc, const CloudMapCell& cell);
    gfx::Rect LabelRect(const CloudMapCell& cell, const gfx::Rect& picture) const;
    const CloudLevelFont& FontOf(int level) const;

    int m_levelLimit = 0;
    uint64_t m_newPageCutoff = 0;
    std::array<CloudLevelFont, kLevels> m_fonts;
    std::vector<CloudMapCell> m_cells;
};
