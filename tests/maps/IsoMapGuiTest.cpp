/*
 * Checks what CIsoMap draws and writes. The tests look at pixels of its bitmap, the area elements
 * and links of the saved HTML pages, the sub-map files, the print page count, and style values
 * after a site-file round trip. Every test grows the fixture's model site with Links and then
 * builds a map with Map, which uses a default isometric style unless a test passes its own. Colour
 * checks compare 0xRRGGBB values, treating white (0xFFFFFF) as the empty background.
 */
#include "maps/IsoMap.h"

#include "maps/CellGeometry.h"
#include "maps/PrintInfo.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Palette.h"
#include "platform/gfx/Text.h"
#include "site/store/ObjIStream.h"
#include "support/DrawnMapFixture.h"
#include "support/SiteFileBuilder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPolygon>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class IsoMapTest : public DrawnMapFixture {
protected:
    std::unique_ptr<CIsoMapStyle> Style() { return NewStyle<CIsoMapStyle>(); }

    // A null style means the default one from Style().
    std::unique_ptr<CIsoMap> Map(std::unique_ptr<CIsoMapStyle> style = nullptr) {
        return NewMap<CIsoMap>(style ? std::move(style) : Style());
    }

    // Same lookup as in the layout test: on a missing page it records a failure and returns a
    // static empty tile.
    const IsoMapTile& Tile(const CIsoMap& map, const std::string& name) {
        for (const IsoMapTile& tile : map.GetTiles())
            if (tile.page == pages.at(name))
                return tile;
        static const IsoMapTile none;
        ADD_FAILURE() << name << " has no tile";
        return none;
    }

    // home: a (c, d), b (e (f)).
    void SmallSite() {
        Links("home", {"a", "b"});
        Links("a", {"c", "d"});
        Links("b", {"e"});
        Links("e", {"f"});
    }

    // Pixels in r that are not the window colour.
    static int Marked(const QImage& image, const gfx::Rect& r) {
        int marked = 0;
        for (int y = std::max(0, r.top); y < std::min(image.height(), r.bottom); ++y)
            for (int x = std::max(0, r.left); x < std::min(image.width(), r.right); ++x)
                marked += Rgb(image, x, y) != 0xFFFFFF;
        return marked;
    }
};

} // namespace

// The floor shadow is kept within -1..3 and the column spacing within 6..100. For example, a
// stored shadow of 10 is used as 3, and a stored spacing of 0 is used as 6.
TEST(IsoMapStyle, DefaultsAndStoredValuesKeptInTheirRanges) {
    CIsoMapStyle style;
    EXPECT_EQ(style.GetBorder(), 1);
    EXPECT_EQ(style.GetFloorShadow(), 1);
    EXPECT_EQ(style.colWidth.Get(), 100);
    EXPECT_EQ(style.GetColSpacing(), 20);
    const std::pair<int, int> shadows[] = {{-5, -1}, {-1, -1}, {0, 0}, {3, 3}, {5, 3}, {10, 3}};
    for (const auto& [stored, used] : shadows) {
        style.shadow = stored;
        EXPECT_EQ(style.GetFloorShadow(), used) << stored;
    }
    const std::pair<int, int> spacings[] = {{0, 6}, {6, 6}, {50, 50}, {100, 100}, {1 << 30, 100}};
    for (const auto& [stored, used] : spacings) {
        style.colSpacing = stored;
        EXPECT_EQ(style.GetColSpacing(), used) << stored;
    }
    EXPECT_EQ(style.GetStyleId(), kStyleIsoMap);
    // A clone keeps both the concrete class and the style id.
    EXPECT_EQ(style.Clone()->GetClassId(), CIsoMapStyle::kClassId);
    EXPECT_EQ(style.Clone()->GetStyleId(), kStyleIsoMap);
}

TEST_F(IsoMapTest, AHomePageAloneIsOneTileOnItsFloor) {
    auto map = Map();
    // 100 by 73 is one tile plus the 3 pixels of floor below it; the single clickable area is the
    // tile's 60 by 44 picture.
    EXPECT_EQ(map->GetBitmap().size(), QSize(100, 73));
    const std::string page = SavePages(*map);
    EXPECT_EQ(Attributes(page, "area", "coords"), std::vector<std::string>{"20,0,80,44"});
    // The floor's middle, under both layers of the default shadow.
    EXPECT_EQ(Rgb(map->GetBitmap(), 50, 70), 0x999999u);

    auto tall = Style();
    tall->titleStyle = 1;
    // titleStyle 1 makes the map 80 high, matching the layout test's tile height of 77 plus the
    // floor.
    EXPECT_EQ(Map(std::move(tall))->GetBitmap().size(), QSize(100, 80));
}

TEST_F(IsoMapTest, TheFloorHasShadowPlusOneLayersAndNoneAtMinusOne) {
    Links("home", {"a"});
    Links("a", {"b"});
    struct Case {
        int shadow;
        uint32_t middle; // the floor's middle
        uint32_t line;   // a point of the depth line from the home to a
    };
    // At -1 there is no floor and no depth line, so both points stay white. Otherwise the line is
    // 0x999999 and the floor middle darkens as shadow grows, with 10 drawn like the clamped value
    // 3.
    const Case cases[] = {{-1, 0xFFFFFF, 0xFFFFFF},
                          {0, 0xCCCCCC, 0x999999},
                          {1, 0x999999, 0x999999},
                          {10, 0x666666, 0x999999}};
    for (const Case& c : cases) {
        auto style = Style();
        style->shadow = c.shadow;
        auto map = Map(std::move(style));
        const IsoMapTile& home = Tile(*map, "home");
        // Floor corners 0 and 2 are opposite each other, so their midpoint is the middle of the
        // floor.
        const QPoint middle = (home.floor[0] + home.floor[2]) / 2;
        EXPECT_EQ(Rgb(map->GetBitmap(), middle.x(), middle.y()), c.middle) << c.shadow;
        // Halfway up the diagonal from the home's base to its axis.
        const QPoint line = (home.base + home.axis) / 2;
        EXPECT_EQ(Rgb(map->GetBitmap(), line.x(), line.y()), c.line) << c.shadow;
    }
}

// Two maps are drawn that differ only in whether floors exist. Inside b1's picture, every pixel
// must match between them.
TEST_F(IsoMapTest, TilesDrawnInFrontNeverCoverPicturesDrawnBehindThem) {
    Links("home", {"a", "b"});
    Links("a", {"a1", "a2", "a3", "a4"});
    Links("b", {"b1", "b2"});
    const auto draw = [this](int shadow) {
        auto style = Style();
        style->shadow = shadow;
        return Map(std::move(style));
    };
    auto floors = draw(1);
    auto bare = draw(-1);
    // a4's floor, drawn after b1, reaches into b1's picture.
    const gfx::Rect picture =
        CellPictureRect(Tile(*floors, "b1").box.left, Tile(*floors, "b1").box.top, kIsoTileWidth);
    const IsoMapTile& a4 = Tile(*floors, "a4");
    const QPolygon floor(QList<QPoint>(a4.floor.begin(), a4.floor.end()));
    // Precondition: a4's floor really overlaps b1's picture, so the pixel comparison that follows
    // means something.
    ASSERT_TRUE(floor.boundingRect().intersects(picture.ToQRect()));
    // The same bitmap size keeps the same coordinates on both maps.
    ASSERT_EQ(floors->GetBitmap().size(), bare->GetBitmap().size());
    for (int y = picture.top; y < picture.bottom; ++y)
        for (int x = picture.left; x < picture.right; ++x)
            ASSERT_EQ(Rgb(floors->GetBitmap(), x, y), Rgb(bare->GetBitmap(), x, y))
                << x << "," << y;
}

TEST_F(IsoMapTest, LabelsBelowTheSecondLevelNeedAShortDepthStep) {
    Links("home", {"one"}); // the home page's bonus level: four levels
    Links("one", {"x"});
    Links("x", {"y"});
    pages["y"]->SetDisplayTitle("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    // The title is long enough for y's label to reach past x's picture. The label is drawn only
    // when the spacing is 19; at 20 or more it is left out.
    for (const auto& [spacing, labelled] : {std::pair{19, true}, {20, false}, {100, false}}) {
        auto style = Style();
        style->colSpacing = spacing;
        auto map = Map(std::move(style));
        // The home page has just one child, so the level limit rises to 4 and y, at level 3, gets
        // a tile.
        EXPECT_EQ(map->GetLevelLimit(), 4);
        const gfx::Rect& x = Tile(*map, "x").box;
        const gfx::Rect label = CIsoMap::LabelRect(Tile(*map, "y").box, 1, 10);
        // Right of x's picture and above its label, only y's label is drawn.
        EXPECT_EQ(Marked(map->GetBitmap(), {x.left + 80, label.top, label.right, label.bottom}) > 0,
                  labelled)
            << spacing;
    }
}

TEST_F(IsoMapTest, FirstLevelPagesWithTwoPagesBelowGetSubMapsAndThePageScrolls) {
    SmallSite();
    auto map = Map();
    // Six tiles, one progress step each. a and b each have two or more pages below them, so each
    // gets a sub-map.
    EXPECT_EQ(map->GetBitmap().size(), QSize(319, 256));
    EXPECT_EQ(map->CountProgressSteps(), 6);
    EXPECT_EQ(Tile(*map, "a").subMap, 1) << "c and d, no grandchildren";
    EXPECT_EQ(Tile(*map, "b").subMap, 2);
    const std::string page = SavePages(*map);
    // Areas follow tile order. Each page with a sub-map gets an extra 16 by 16 icon area linking
    // to site<n>.htm.
    EXPECT_EQ(Attributes(page, "area", "coords"),
              (std::vector<std::string>{"20,183,80,227", "54,99,114,143", "114,99,130,115",
                                        "139,14,199,58", "153,0,213,44", "154,99,214,143",
                                        "214,99,230,115", "239,14,299,58"}));
    EXPECT_EQ(
        Attributes(page, "area", "href"),
        (std::vector<std::string>{"http://map.test/", "http://map.test/a.htm", "site1.htm",
                                  "http://map.test/c.htm", "http://map.test/d.htm",
                                  "http://map.test/b.htm", "site2.htm", "http://map.test/e.htm"}));
    // The home tile sits at the bottom of a tall map, so the page scrolls the image's bottom into
    // view.
    EXPECT_NE(page.find("usemap='#SiteMap'><script type='text/javascript'>if ( document.images[0] "
                        ")\tdocument.images[0].scrollIntoView(false);</script>\n"),
              std::string::npos)
        << page;
    // b's sub-map: the main home behind b, with the way back; then b, e and f.
    const std::string sub = ReadFileBytes(dir.File("site2.htm"));
    // The sub-map page shows the main home again, linking back to site.htm, followed by b's own
    // subtree.
    EXPECT_EQ(Attributes(sub, "area", "href"),
              (std::vector<std::string>{"http://map.test/", "site.htm", "http://map.test/b.htm",
                                        "http://map.test/e.htm", "http://map.test/f.htm"}));
    EXPECT_TRUE(fs::exists(dir.File("site2.png")));

    CPrintInfo info;
    map->PreparePrinting(info);
    // One printed page for the main map plus one for each sub-map.
    EXPECT_EQ(info.maxPage, 3) << "the map, a's and b's sub-maps";
    EXPECT_EQ(map->GetPageRect(*pages["c"]), (gfx::Rect{139, 14, 199, 58}));
    // GetPageRect also finds pages that appear only in a sub-map.
    EXPECT_EQ(map->GetPageRect(*pages["f"]), (gfx::Rect{214, 99, 230, 115}))
        << "f lies in b's sub-map";
}

// The page's address contains a quote followed by an attribute, and its title contains markup,
// quotes, an ampersand and UTF-8.
TEST_F(IsoMapTest, HostileTitlesAndAddressesStayInsideTheirAttributes) {
    pages["evil"] = world.Link(pages["home"], "x'/onmouseover='alert(1)'.htm");
    const std::string title = "</title><script>x()</script> 'q' \"d\" & \xC3\xA9";
    pages["evil"]->SetTitle(title);
    pages["evil"]->SetDisplayTitle(title);
    const std::string page = SavePages(*Map());
    const std::vector<HtmlAttributes> areas = HtmlElements(page, "area");
    ASSERT_EQ(areas.size(), 2u) << page;
    // Four attributes means no extra attribute leaked out of the href.
    EXPECT_EQ(areas[1].size(), 4u) << page;
    // The alt value reads back, after unescaping, as exactly the title.
    EXPECT_EQ(areas[1].at("alt"), title);
    EXPECT_EQ(page.find("<script>x()"), std::string::npos);
}

TEST_F(IsoMapTest, StyleAndLevelsSurviveTheSiteFile) {
    Links("home", {"a"});
    auto style = Style();
    style->border = 3;
    style->shadow = 3;
    style->colWidth = 120;
    style->colSpacing = 50;
    style->titleStyle = 1;
    auto map = Map(std::move(style));
    const std::string path = dir.File("round.site");
    map->Save(path, kSaveSiteFile, 0);
    map.reset();

    // The map is reopened from disk after the original has been destroyed.
    auto* iso = dynamic_cast<CIsoMap*>(CSiteMap::Open(path));
    ASSERT_TRUE(iso);
    const auto& read = dynamic_cast<const CIsoMapStyle&>(*iso->GetStyle());
    EXPECT_EQ(read.border.Get(), 3);
    EXPECT_EQ(read.shadow.Get(), 3);
    EXPECT_EQ(read.colWidth.Get(), 120);
    EXPECT_EQ(read.colSpacing.Get(), 50);
    EXPECT_EQ(read.titleStyle.Get(), 1);
    // With only one child under the home, the stored map has level limit 4 and compact level 3.
    EXPECT_EQ(iso->GetLevelLimit(), 4);
    EXPECT_EQ(iso->GetCompactLevel(), 3);

    // A version-2 style holds the frame and the floors, and keeps the
    // isometric defaults of the rest.
    SiteFileBuilder file;
    // Only the third and fourth values are checked, as border 2 and a floor shadow of -1;
    // colSpacing, which this version lacks, keeps its default of 20.
    file.Add(CIsoMapStyle::kClassId, 2, StreamBody().U32(0).U32(0).U32(2).U32(uint32_t(-1)));
    CObjIStream in(FourCC("QORB"), FourCC("Site"));
    in.OpenMemory(file.Build());
    std::unique_ptr<CIsoMapStyle> v2 = in.ReadRoot<CIsoMapStyle>();
    in.Commit();
    EXPECT_EQ(v2->border.Get(), 2);
    EXPECT_EQ(v2->GetFloorShadow(), -1);
    EXPECT_EQ(v2->colSpacing.Get(), 20);
}

TEST_F(IsoMapTest, AMapWithoutAHomePageWritesAOnePixelPicture) {
    // With an emptied web there is no home page, so the map has no tiles, no areas and a 1 by 1
    // picture.
    world.web.Clear();
    auto map = Map();
    EXPECT_TRUE(map->GetTiles().empty());
    EXPECT_TRUE(HtmlElements(SavePages(*map), "area").empty());
    EXPECT_EQ(QImage(QString::fromStdString(dir.File("site.png"))).size(), QSize(1, 1));
}

TEST_F(IsoMapTest, DeepTreesNestSubMapsAndWideRowsStopAtTheSizeLimit) {
    // A 12-deep chain still gives only four tiles on the main map, but p1 to p10 each lead to a
    // nested sub-map page.
    Chain("home", "p", 12); // as deep as links are followed
    auto map = Map();
    EXPECT_EQ(map->GetTiles().size(), 4u) << "the home page links to one page: four levels";
    SavePages(*map);
    EXPECT_TRUE(fs::exists(dir.File("site10.htm"))) << "p1 to p10 have two pages below";
    EXPECT_FALSE(fs::exists(dir.File("site11.htm")));
    // Each leads on to the next and back to the main map.
    const std::vector<std::string> hrefs =
        Attributes(ReadFileBytes(dir.File("site9.htm")), "area", "href");
    // Each sub-map page links exactly once to the next sub-map and once to the main map.
    EXPECT_EQ(std::count(hrefs.begin(), hrefs.end(), "site10.htm"), 1);
    EXPECT_EQ(std::count(hrefs.begin(), hrefs.end(), "site.htm"), 1);

    for (int i = 0; i < 2000; ++i)
        Links("home", {"w" + std::to_string(i)});
    map = Map();
    // 2000 more children of the home: the home plus 2001 first-level pages plus p2. The row is too
    // wide, so pages are dropped and the bitmap stays within kMaxMapSide.
    EXPECT_EQ(map->GetTiles().size(), 2001u + 2u) << "the home, its children and p2";
    EXPECT_TRUE(map->ArePagesDropped());
    EXPECT_LE(map->GetBitmap().width(), kMaxMapSide);
}

// The text is black and the halo uses the red background colour. The drawing at scale 4 is mapped
// 1 to 4 isotropically, like a printer.
TEST(ImageMapHalo, TheOutlineIsOneMapPixelWideOnEveryDevice) {
    EnsureGuiApplication();
    // Screen pixels, then a printer's 4 dots a map pixel.
    for (const int scale : {1, 4}) {
        QImage canvas = gfx::NewCanvas(200, 100, {0xFF, 0xFF, 0xFF});
        QRect text;
        QRect outline;
        {
            gfx::Dc dc(canvas);
            if (scale != 1) {
                dc.SetMapMode(gfx::MapMode::Isotropic);
                dc.SetWindowExt({1, 1});
                dc.SetViewportExt({scale, scale});
            }
            gfx::LogFont font;
            font.height = -12;
            dc.SelectFont(gfx::MakeFont(font));
            dc.SetBkColor({0xFF, 0, 0});
            dc.SetTextColor({0, 0, 0});
            dc.SetBkTransparent(true);
            CImageMap::DrawTextHalo({5, 5, 45, 20}, dc, "I", gfx::DT_CENTER);
        }
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                // Alpha is masked off so only the colour is compared.
                const uint32_t rgb = canvas.pixel(x, y) & 0xFFFFFF;
                if (rgb == 0)
                    text |= QRect(x, y, 1, 1);
                else if (rgb != 0xFFFFFF)
                    outline |= QRect(x, y, 1, 1);
            }
        ASSERT_FALSE(text.isEmpty());
        // The outline plus the text must fill the text's box grown by exactly scale device pixels
        // on each side, which is one map pixel.
        EXPECT_EQ(outline.united(text), text.adjusted(-scale, -scale, scale, scale)) << scale;
    }
}
