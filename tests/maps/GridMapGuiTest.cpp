/*
 * Checks the drawn grid map: where each cell's picture, icon, marker, count and label go, how the
 * style values are clamped, and the bitmap, PNG and HTML pages saved for a map and its sub-maps.
 * It also covers the site-file round trip, printing and previews. GridMapTest makes maps from the
 * fixture's site with a default or adjusted CGridMapStyle. The printing and preview tests use
 * CBlockMap instead, a CImageMap that fills its bitmap with red, so the box of red pixels on the
 * output shows exactly where the map was placed and how large it is.
 */
#include "maps/GridMap.h"

#include "foundation/DateTime.h"
#include "foundation/Error.h"
#include "maps/CellGeometry.h"
#include "maps/MapSaveFlags.h"
#include "maps/PrintInfo.h"
#include "support/DrawnMapFixture.h"
#include "support/HtmlElements.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class GridMapTest : public DrawnMapFixture {
protected:
    std::unique_ptr<CGridMapStyle> Style() { return NewStyle<CGridMapStyle>(); }

    std::unique_ptr<CGridMap> Map(std::unique_ptr<CGridMapStyle> style = nullptr) {
        return NewMap<CGridMap>(style ? std::move(style) : Style());
    }
};

} // namespace

TEST(GridMapGeometry, CellPartsStandWhereTheMapDrawsThem) {
    // The picture is 60 by 44 and centred in the column: 10 + (100 - 60) / 2 = 30. At width 140 it
    // starts at 50.
    const gfx::Rect picture = CellPictureRect(10, 10, 100);
    EXPECT_EQ(picture, (gfx::Rect{30, 10, 90, 54}));
    EXPECT_EQ(CellPictureRect(10, 10, 140), (gfx::Rect{50, 10, 110, 54}));
    // The icon is a 16-pixel square at the picture's top-right corner. The marker is 25 by 16 and
    // starts 12 pixels left of the picture's corner and 8 pixels above it.
    EXPECT_EQ(CellSubMapIconRect(picture), (gfx::Rect{90, 10, 106, 26}));
    EXPECT_EQ(CellNewMarkerRect(picture), (gfx::Rect{18, 2, 43, 18}));
    // The count stands above the icon beside a previous sibling, else right of it.
    EXPECT_EQ(CellCountRect(picture, 123, true, 7, 12), (gfx::Rect{90, 0, 111, 12}));
    EXPECT_EQ(CellCountRect(picture, 5, false, 7, 12), (gfx::Rect{109, 11, 116, 23}));
    // The label moves down with the shadow: 58 pixels below the cell's top at 10.
    EXPECT_EQ(CGridMap::LabelRect({10, 10, 110, 100}, 10, 13), (gfx::Rect{12, 68, 108, 94}));
}

TEST(GridMapGeometry, StoredStyleValuesAreKeptInTheSheetsRanges) {
    CGridMapStyle style;
    EXPECT_EQ(style.GetBorder(), 1);
    EXPECT_EQ(style.GetShadow(), 5);
    EXPECT_EQ(style.GetColWidth(), 100);
    style.border = -4;
    style.shadow = 100000;
    style.colWidth = 0;
    // The getters clamp the stored values: border to no less than 0, shadow to no more than 10,
    // column width to no less than 90.
    EXPECT_EQ(style.GetBorder(), 0);
    EXPECT_EQ(style.GetShadow(), 10);
    EXPECT_EQ(style.GetColWidth(), 90);
    EXPECT_EQ(style.GetStyleId(), kStyleGridMap);
    EXPECT_EQ(style.Clone()->GetClassId(), CGridMapStyle::kClassId);
}

TEST_F(GridMapTest, AHomePageAloneIsOneCellAndOneArea) {
    auto map = Map();
    // The bitmap is the single 100 by 90 cell with the layout's 10-pixel margin taken off. The
    // picture {30, 10, 90, 54} therefore appears as 20,0,80,44.
    EXPECT_EQ(map->GetBitmap().size(), QSize(100, 90));
    const std::string page = SavePages(*map);
    const auto areas = HtmlElements(page, "area");
    ASSERT_EQ(areas.size(), 1u) << page;
    EXPECT_EQ(areas[0].at("coords"), "20,0,80,44");
    EXPECT_EQ(areas[0].at("href"), "http://map.test/");
    const auto images = HtmlElements(page, "img");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].at("src"), "site.png");
    EXPECT_EQ(images[0].at("width"), "100");
    EXPECT_EQ(images[0].at("height"), "90");
    EXPECT_EQ(images[0].at("alt"), "Graphical Site Map - click on thumbnails to visit pages.");
    // The PNG is read back from disk, so the check covers the file actually written.
    const QImage png(QString::fromStdString(dir.File("site.png")));
    EXPECT_EQ(png.size(), QSize(100, 90));
    EXPECT_EQ(png.format(), QImage::Format_Indexed8) << "reduced to the palette";

    // A new home page makes room for its marker.
    pages["home"]->GetHeaders().lastModified = GetCurrentFileTime();
    map = Map();
    // The marker adds 8 rows, and the area's coordinates move down by the same 8.
    EXPECT_EQ(map->GetBitmap().size(), QSize(100, 98));
    EXPECT_EQ(HtmlElements(SavePages(*map), "area").at(0).at("coords"), "20,8,80,52");
}

TEST_F(GridMapTest, FirstLevelPagesWithGrandchildrenGetSubMapsThatLeadBack) {
    Links("home", {"a", "b"});
    Links("a", {"c"});
    Links("c", {"e"});
    auto map = Map();
    EXPECT_EQ(map->CountProgressSteps(), 4);
    const std::string root = SavePages(*map);
    // a has the grandchild e through c, so a link to a's sub-map, site1.htm, follows a's area. b
    // has no grandchildren, so no site2 exists.
    EXPECT_EQ(Hrefs(root),
              (std::vector<std::string>{"http://map.test/", "http://map.test/a.htm", "site1.htm",
                                        "http://map.test/c.htm", "http://map.test/b.htm"}));
    ASSERT_TRUE(fs::exists(dir.File("site1.htm")));
    EXPECT_TRUE(fs::exists(dir.File("site1.png")));
    EXPECT_FALSE(fs::exists(dir.File("site2.htm")));
    // The sub-map: the main home page above, with the way back, then a, c and e.
    EXPECT_EQ(Hrefs(ReadFileBytes(dir.File("site1.htm"))),
              (std::vector<std::string>{"http://map.test/", "site.htm", "http://map.test/a.htm",
                                        "http://map.test/c.htm", "http://map.test/e.htm"}));
}

TEST_F(GridMapTest, SubMapsNestOneInsideAnother) {
    // Pages lie at most twelve links deep.
    std::string parent = "home";
    // This builds a single chain from home through p1 to p12.
    for (int i = 1; i <= 12; ++i) {
        const std::string name = "p" + std::to_string(i);
        Links(parent, {name});
        parent = name;
    }
    auto map = Map();
    SavePages(*map);
    // p11 has only a child and p12 has none, so neither gets a sub-map.
    EXPECT_EQ(CountSubMapPages(), 10) << "p1 to p10 have grandchildren";
    // Each leads on to the next and back to the main map.
    const std::vector<std::string> hrefs = Hrefs(ReadFileBytes(dir.File("site9.htm")));
    EXPECT_EQ(std::count(hrefs.begin(), hrefs.end(), "site10.htm"), 1);
    EXPECT_EQ(std::count(hrefs.begin(), hrefs.end(), "site.htm"), 1);
}

TEST_F(GridMapTest, AMapWithoutAHomePageWritesAOnePixelPicture) {
    // Clearing the web leaves no home page and therefore no cells.
    world.web.Clear();
    auto map = Map();
    EXPECT_TRUE(map->GetCells().empty());
    const std::string page = SavePages(*map);
    EXPECT_TRUE(HtmlElements(page, "area").empty());
    const QImage png(QString::fromStdString(dir.File("site.png")));
    EXPECT_EQ(png.size(), QSize(1, 1));
    // The one-pixel picture is white.
    EXPECT_EQ(png.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(GridMapTest, StyleAndLevelsSurviveTheSiteFile) {
    Links("home", {"a"});
    auto style = Style();
    style->border = 3;
    style->shadow = 10;
    style->colWidth = 140;
    style->colSpacing = 7;
    style->titleStyle = 2;
    auto map = Map(std::move(style));
    const std::string path = dir.File("round.site");
    map->Save(path, kSaveSiteFile, 0);
    map.reset();

    CSiteMap* opened = CSiteMap::Open(path);
    auto* grid = dynamic_cast<CGridMap*>(opened);
    ASSERT_TRUE(grid);
    const auto& read = dynamic_cast<const CGridMapStyle&>(*grid->GetStyle());
    EXPECT_EQ(read.border.Get(), 3);
    EXPECT_EQ(read.shadow.Get(), 10);
    EXPECT_EQ(read.colWidth.Get(), 140);
    EXPECT_EQ(read.colSpacing.Get(), 7);
    EXPECT_EQ(read.titleStyle.Get(), 2);
    EXPECT_EQ(grid->GetLevelLimit(), 4) << "the home page links to one page only";
    EXPECT_EQ(grid->GetCompactLevel(), 3);
    // The width is two 140-pixel columns, for home and a, without the margins.
    EXPECT_EQ(grid->GetBitmap().width(), 2 * 140);
}

TEST_F(GridMapTest, PrintsTheMapAndEachSubMapOnASheetOfItsOwn) {
    Links("home", {"a", "b"});
    Links("a", {"c"});
    Links("c", {"e"});
    auto map = Map();
    CPrintInfo info;
    map->PreparePrinting(info);
    EXPECT_EQ(info.maxPage, 2) << "the map and a's sub-map";

    // A page beyond the list prints nothing.
    QImage sheet(100, 100, QImage::Format_RGB32);
    // The sheet is filled red first, so an unchanged pixel shows that nothing was drawn.
    sheet.fill(Qt::red);
    {
        // The Dc lives in its own block, so its painting is finished before the sheet's pixels are
        // read.
        gfx::Dc dc(sheet, 600);
        map->PrintPage(3, dc, {0, 0, 100, 100});
    }
    EXPECT_EQ(sheet.pixel(50, 50), QColor(Qt::red).rgb());
}

namespace {

// A drawn map that is one block of colour of a given size.
class CBlockMap : public CImageMap {
public:
    // The block's size is kept until Create makes the bitmap.
    CBlockMap(int width, int height)
        : CImageMap(std::make_unique<CGridMapStyle>()), m_width(width), m_height(height) {}
    void Create() override {
        // The bitmap must exist before DrawIntoBitmap, which fills it through Draw.
        CreateBitmap(m_width, m_height);
        DrawIntoBitmap();
    }
    void Draw(gfx::Dc& dc) override { dc.FillRect(GetImageRect(), {0xFF, 0, 0}); }

private:
    int m_width, m_height;
};

// The box of the red pixels of an image.
QRect RedBox(const QImage& image) {
    // A default QRect is null, and uniting it with each red pixel grows it to their bounding box.
    // An image without red gives a null box.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF0000)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST_F(GridMapTest, PrintScaledPlacesTheMapAtTheSetupsScale) {
    CBlockMap map(40, 30);
    map.Create();
    struct Case {
        int dpi;
        int scale;
        double dotsPerPixel;
    };
    // 600 dpi at 100 %: 7.5 printer dots for every map pixel.
    for (const Case& c : {Case{600, 100, 7.5}, Case{300, 100, 3.75}, Case{600, 50, 3.75},
                          Case{600, CPageSetup::kFitToPage, 25.0}}) {
        map.GetPageSetup().scale = c.scale;
        QImage sheet = gfx::NewCanvas(1000, 1000, {0xFF, 0xFF, 0xFF});
        gfx::Dc dc(sheet, c.dpi);
        map.PrintScaled(dc, map, {0, 0, 1000, 1000});
        EXPECT_TRUE(dc.IsMmText()) << "the DC is restored";
        // Painting is ended before the sheet's pixels are read.
        dc.Painter().end();
        const QRect box = RedBox(sheet);
        EXPECT_NEAR(box.width(), 40 * c.dotsPerPixel, 2) << c.dpi << " " << c.scale;
        EXPECT_NEAR(box.height(), 30 * c.dotsPerPixel, 2) << c.dpi << " " << c.scale;
        // left + right + 1 comes to 1000 when the box is centred in the 1000-dot sheet; 2 dots of
        // slack are allowed.
        EXPECT_NEAR(box.left() + box.right() + 1, 1000, 2) << "centred";
        EXPECT_NEAR(box.top() + box.bottom() + 1, 1000, 2) << "centred";
    }
}

TEST_F(GridMapTest, PreviewsShrinkByAWholeFactorAndCentre) {
    CBlockMap map(1000, 500);
    map.Create();
    QImage canvas = gfx::NewCanvas(200, 200, {0, 0, 0xFF});
    {
        gfx::Dc dc(canvas);
        map.DrawPreview(dc, {0, 0, 200, 200});
    }
    // Dividing by 6 gives a 166 by 83 box, centred at (17, 58) in the 200-pixel square.
    EXPECT_EQ(RedBox(canvas), QRect(17, 58, 166, 83)) << "a factor of 6";
    // The corner is white although the canvas began blue, so the whole preview rectangle is
    // painted.
    EXPECT_EQ(canvas.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu) << "the rest in the window colour";
}
