/*
 * Checks the cloud map, which sets the home page in the middle and its children on circles round
 * it, with pictures that shrink and fade level by level. The tests cover its static geometry, its
 * drawn bitmap and the HTML pages it saves. The CloudMapTest fixture builds a map from the
 * fixture's site and measures where each page's cell lands relative to the home page's cell, so
 * the expected offsets still hold wherever the layout puts the home cell. Saved pages are read
 * back through their area, img and href attributes. One test writes a site file and reopens it to
 * see which settings survive.
 */
#include "maps/CloudMap.h"

#include "foundation/DateTime.h"
#include "maps/CellGeometry.h"
#include "maps/MapSaveFlags.h"
#include "maps/MapStyleId.h"
#include "maps/PrintInfo.h"
#include "platform/gfx/Palette.h"
#include "support/DrawnMapFixture.h"
#include "support/HtmlElements.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>

namespace {

class CloudMapTest : public DrawnMapFixture {
protected:
    // Passing no style builds a default one with NewStyle, so a test only hands in a style when it
    // changes one of its fields.
    std::unique_ptr<CCloudMap> Map(std::unique_ptr<CCloudMapStyle> style = nullptr) {
        return NewMap<CCloudMap>(style ? std::move(style) : NewStyle<CCloudMapStyle>());
    }
    // The cell of a page; fails the test when the page has none.
    static const CloudMapCell& CellOf(const CCloudMap& map, const CPage* page) {
        // Cells are matched by page pointer and the first match wins.
        for (const CloudMapCell& cell : map.GetCells())
            if (cell.page == page)
                return cell;
        // After recording the failure it returns the first cell, so the caller still gets a
        // reference and the test can go on.
        ADD_FAILURE() << "no cell";
        return map.GetCells().front();
    }
    // The point a cell is laid out round.
    static QPoint Centre(const CloudMapCell& cell) {
        // The centre lies half the scaled column width and half the scaled picture height from the
        // cell's top-left corner. At level 1, with scale 100, that is (50, 22); at level 0, with
        // scale 110, it is (55, 24).
        const int s = CCloudMap::LevelScale(cell.level);
        return {cell.cell.left + s * 100 / 200, cell.cell.top + s * 44 / 200};
    }
    // Where a page stands from the home page's centre.
    QPoint FromHome(const CCloudMap& map, const std::string& name) {
        // Subtracting the home page's centre makes the result independent of the home cell's place
        // in the bitmap. y grows downwards, so {69, 144} lies to the right of home and below it.
        return Centre(CellOf(map, pages.at(name))) - Centre(CellOf(map, pages.at("home")));
    }
};

// Only the RGB bits are compared, so a pixel matches whatever its alpha is.
int CountPixels(const QImage& image, QRgb color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF);
    return count;
}

// Names are numbered from 1, so Names("c", 3) gives c1, c2 and c3.
std::vector<std::string> Names(const std::string& prefix, int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i)
        names.push_back(prefix + std::to_string(i));
    return names;
}

} // namespace

TEST(CloudMapGeometry, LevelsShrinkAndFade) {
    struct Case {
        int level, scale, alpha;
        gfx::Rect picture; // of the cell (0, 0, 99, 99)
    };
    // The scales are 100 divided by the level and truncated, with 110 at level 0: level 8 gives 12
    // and level 500 gives 0. The alphas halve from 255 after level 1: 255 >> 7 is 1 at level 8,
    // and the value is 0 at level 9. The picture rectangles match a 60 by 44 picture scaled by
    // that percentage, truncated and centred along the top of the cell. At level 2 this is 30 by
    // 22, starting at x 34.
    for (const Case& c : {Case{0, 110, 255, {16, 0, 82, 48}}, Case{1, 100, 255, {19, 0, 79, 44}},
                          Case{2, 50, 127, {34, 0, 64, 22}}, Case{3, 33, 63, {40, 0, 59, 14}},
                          Case{8, 12, 1, {46, 0, 53, 5}}, Case{9, 11, 0, {46, 0, 52, 4}},
                          Case{40, 2, 0, {49, 0, 50, 0}}, Case{500, 0, 0, {49, 0, 49, 0}}}) {
        EXPECT_EQ(CCloudMap::LevelScale(c.level), c.scale) << c.level;
        EXPECT_EQ(CCloudMap::LevelAlpha(c.level), c.alpha) << c.level;
        EXPECT_EQ(CCloudMap::PictureRect({0, 0, 99, 99}, c.level), c.picture) << c.level;
    }
    // The icon is a 16-pixel square at the picture's top-right corner. The marker is 25 by 16 and
    // starts 8 pixels left of the picture's top-left corner and 5 pixels above it.
    const gfx::Rect picture{16, 0, 82, 48};
    EXPECT_EQ(CellSubMapIconRect(picture), (gfx::Rect{82, 0, 98, 16}));
    EXPECT_EQ(CCloudMap::NewMarkerRect(picture), (gfx::Rect{8, -5, 33, 11}));
}

TEST(CloudMapGeometry, TheStyleKeepsItsRadiusInTheSheetsRange) {
    CCloudMapStyle style;
    EXPECT_EQ(style.GetColSpacing(), 140);
    EXPECT_EQ(style.GetStyleId(), kStyleCloudMap);
    style.colSpacing = 170;
    auto clone = style.Clone();
    // This is an ASSERT, because the static_cast below is only valid once the class id matches.
    ASSERT_EQ(clone->GetClassId(), CCloudMapStyle::kClassId);
    EXPECT_EQ(static_cast<CCloudMapStyle&>(*clone).GetColSpacing(), 170) << "copied";
    // GetColSpacing keeps the stored value between 100 and 200, so -5 reads as 100 and 1 << 30
    // reads as 200. Clone copied the in-range 170 as it stood.
    style.colSpacing = -5;
    EXPECT_EQ(style.GetColSpacing(), 100);
    style.colSpacing = 1 << 30;
    EXPECT_EQ(style.GetColSpacing(), 200);
}

TEST_F(CloudMapTest, AHomePageAloneIsOneCellAndOneArea) {
    auto map = Map();
    ASSERT_EQ(map->GetCells().size(), 1u);
    // A lone home page is one level-0 cell, 99 by 99, and the bitmap has exactly that size.
    EXPECT_EQ(map->GetCells()[0].cell, (gfx::Rect{0, 0, 99, 99}));
    EXPECT_EQ(map->GetBitmap().size(), QSize(99, 99));
    const std::string page = SavePages(*map);
    const auto areas = HtmlElements(page, "area");
    ASSERT_EQ(areas.size(), 1u) << page;
    // The area is the level-0 picture from the geometry test, 16,0,82,48.
    EXPECT_EQ(areas[0].at("coords"), "16,0,82,48");
    EXPECT_EQ(areas[0].at("href"), "http://map.test/");
    EXPECT_TRUE(page.find("<script") == std::string::npos);
    const auto images = HtmlElements(page, "img");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].at("alt"), "Graphical Site Map - click on thumbnails to visit pages.");
    // The picture's frame in the window-text colour at full weight.
    EXPECT_EQ(map->GetBitmap().pixel(16, 0) & 0xFFFFFF, 0u);

    // A new home page makes room for its marker, 5 pixels above the picture.
    pages["home"]->GetHeaders().lastModified = GetCurrentFileTime();
    // The map is rebuilt after the header change. The 5 extra rows hold the marker and push the
    // picture down to y 5.
    map = Map();
    EXPECT_EQ(map->GetBitmap().size(), QSize(99, 104));
    EXPECT_EQ(map->GetPageRect(*pages["home"]), (gfx::Rect{16, 5, 82, 53}));
}

TEST_F(CloudMapTest, ChildrenStandOnACircleThatGrowsWithTheirNumber) {
    const std::vector<std::string> twelve = Names("c", 12);
    for (const std::string& name : twelve)
        Links("home", {name});
    // Each expected offset lies about 160 pixels from home; for example, 69² + 144² is close to
    // 160².
    auto map = Map();
    // 140 + 12 * 5 - 40 = 160 pixels, the first child at 0.4488 radians.
    const std::vector<QPoint> expected{{69, 144},   {132, 90},  {159, 11},   {144, -69},
                                       {90, -132},  {11, -159}, {-69, -144}, {-132, -90},
                                       {-159, -11}, {-144, 69}, {-90, 132},  {-11, 159}};
    for (std::size_t j = 0; j < twelve.size(); ++j)
        EXPECT_EQ(FromHome(*map, twelve[j]), expected[j]) << twelve[j];
    // Counting more than 100 pixels in grey 204,204,204 shows that the dotted lines were drawn.
    EXPECT_GT(CountPixels(map->GetBitmap(), qRgb(204, 204, 204)), 100) << "dotted lines";
}

TEST_F(CloudMapTest, TwentyChildrenAlternateBetweenTwoCircles) {
    const std::vector<std::string> twenty = Names("c", 20);
    for (const std::string& name : twenty)
        Links("home", {name});
    // The same rule gives 140 + 20 * 5 - 40 = 200. The child at index 0 sits about 120 pixels out
    // at {52, 108}, the child at index 1 about 160 pixels out at {110, 115}, and the two distances
    // alternate from there on.
    auto map = Map();
    // Radius 200: even children at 120 pixels, odd ones at 160.
    const std::vector<QPoint> expected{
        {52, 108},  {110, 115}, {105, 56},   {157, 28},   {118, -16},   {144, -69},  {86, -82},
        {75, -140}, {21, -118}, {-21, -158}, {-52, -108}, {-110, -115}, {-105, -56}, {-157, -28},
        {-118, 16}, {-144, 69}, {-86, 82},   {-75, 140},  {-21, 118},   {21, 158}};
    for (std::size_t j = 0; j < twenty.size(); ++j)
        EXPECT_EQ(FromHome(*map, twenty[j]), expected[j]) << twenty[j];
}

TEST_F(CloudMapTest, AnOnlyChildsChildrenStandOnItsCentre) {
    Links("home", {"a"});
    Links("a", {"b", "c"});
    auto map = Map();
    // {60, 126} lies about 140 pixels from home, which is the radius the message names for a
    // single child.
    const QPoint a = FromHome(*map, "a");
    EXPECT_EQ(a, QPoint(60, 126)) << "radius 140";
    EXPECT_EQ(FromHome(*map, "b"), a);
    EXPECT_EQ(FromHome(*map, "c"), a);
}

TEST_F(CloudMapTest, FirstLevelPagesWithChildrenGetSubMapsThatLeadBack) {
    Links("home", {"a", "c"});
    Links("a", {"b"});
    auto map = Map();
    // Sub-maps are numbered from 1. A first-level page needs only a child to get one; c has none
    // and gets 0.
    EXPECT_EQ(CellOf(*map, pages["a"]).subMap, 1);
    EXPECT_EQ(CellOf(*map, pages["c"]).subMap, 0) << "no children";
    EXPECT_EQ(map->CountProgressSteps(), 4);
    const std::string root = SavePages(*map);
    // The link to a's sub-map, site1.htm, follows a's own area. b is listed before c.
    EXPECT_EQ(Hrefs(root),
              (std::vector<std::string>{"http://map.test/", "http://map.test/a.htm", "site1.htm",
                                        "http://map.test/b.htm", "http://map.test/c.htm"}));
    const gfx::Rect a = map->GetPageRect(*pages["a"]);
    // Area index 2 is the sub-map icon; its coordinates are the 16-pixel square at the top-right
    // corner of a's picture.
    EXPECT_EQ(HtmlElements(root, "area").at(2).at("coords"),
              std::to_string(a.right) + "," + std::to_string(a.top) + "," +
                  std::to_string(a.right + 16) + "," + std::to_string(a.top + 16))
        << "the icon at the picture's top right";
    ASSERT_EQ(CountSubMapPages(), 1);
    // The sub-map page lists a, then the way back to site.htm, then b.
    EXPECT_EQ(
        Hrefs(ReadFileBytes(dir.File("site1.htm"))),
        (std::vector<std::string>{"http://map.test/a.htm", "site.htm", "http://map.test/b.htm"}));

    CPrintInfo info;
    map->PreparePrinting(info);
    // One sheet is printed for the main map and one for each sub-map.
    EXPECT_EQ(info.maxPage, 2) << "the map and a's sub-map";
}

TEST_F(CloudMapTest, TheDeepestChainEndsInUnlinkedPictures) {
    // Links reach twelve levels below the home page at most.
    Chain("home", "p", 12);
    auto map = Map();
    // Every one of the 13 pages in the chain gets a cell, however deep it lies.
    ASSERT_EQ(map->GetCells().size(), 13u) << "no level limit";
    // Pictures from the ninth level on have faded away and link nowhere.
    const std::vector<std::string> hrefs = Hrefs(SavePages(*map));
    // From level 9 on, LevelAlpha is 0 and the pictures get no area. That leaves only home and p1
    // to p8 as links, plus the icon for p1's sub-map.
    EXPECT_EQ(hrefs.size(), 1u + 8u + 1u) << "levels 0 to 8 and p1's sub-map";
    EXPECT_EQ(std::count(hrefs.begin(), hrefs.end(), "http://map.test/p8.htm"), 1);
    EXPECT_EQ(std::count(hrefs.begin(), hrefs.end(), "http://map.test/p9.htm"), 0);
    // Each page from p1 to p11 has a child and so gets a sub-map page, although the main map links
    // only to p1's sub-map.
    EXPECT_EQ(CountSubMapPages(), 11) << "p1 to p11 have children";
}

TEST_F(CloudMapTest, ThePreviewLaysOutTwoLevelsBelowTheHomePage) {
    Links("home", {"a"});
    Links("a", {"b"});
    Links("b", {"c"});
    BuildTree();
    CCloudMap map(NewStyle<CCloudMapStyle>());
    // The preview flag is set before Create, which builds the cells.
    map.SetPreviewMap(true);
    map.Create();
    // The three cells are home, a and b; c, three levels down, is left out.
    EXPECT_EQ(map.GetCells().size(), 3u);
}

TEST_F(CloudMapTest, AWideSiteIsKeptWithinTheImageLimits) {
    std::vector<std::string> names = Names("w", 3000);
    for (const std::string& name : names)
        pages[name] = world.Link(pages.at("home"), name + ".htm");
    auto map = Map();
    EXPECT_EQ(map->GetCells().size(), 3001u);
    // 3000 children give a radius of 140 + 3000 * 5 - 40 = 15,100 pixels. Pages are dropped from
    // the drawing, yet every page still has a cell.
    EXPECT_TRUE(map->ArePagesDropped()) << "a radius of 15,100 pixels";
    EXPECT_LE(map->GetBitmap().width(), 10240);
    // The product is computed in 64 bits so that the check itself cannot overflow int.
    EXPECT_LE(static_cast<int64_t>(map->GetBitmap().width()) * map->GetBitmap().height(), 10485760);
}

TEST_F(CloudMapTest, HostileTitlesAndAddressesStayInsideTheirAttributes) {
    Links("home", {"a"});
    pages["a"]->SetTitle("x' onmouseover='alert(1)\" <b>&");
    CPage* quoted = world.Link(pages["home"], "q'/onmouseover='alert(1)'.htm");
    auto style = NewStyle<CCloudMapStyle>();
    style->titleStyle = 0;
    auto map = Map(std::move(style));
    const std::string page = SavePages(*map);
    const auto areas = HtmlElements(page, "area");
    // The three areas are home, a and the page with the quoted address.
    ASSERT_EQ(areas.size(), 3u) << page;
    for (const HtmlAttributes& area : areas) {
        EXPECT_EQ(area.count("onmouseover"), 0u) << page;
        // Exactly four attributes per area show that no title or address text turned into
        // attributes of its own.
        EXPECT_EQ(area.size(), 4u) << page;
    }
    // alt reads back the hostile title exactly, so the title was escaped in place rather than cut
    // short.
    EXPECT_EQ(areas[1].at("alt"), "x' onmouseover='alert(1)\" <b>&");
    // The href still contains the text onmouseover, which stays inside the attribute value.
    EXPECT_NE(areas[2].at("href").find("onmouseover"), std::string::npos);
    (void)quoted;
}

TEST_F(CloudMapTest, TheLevelLimitSurvivesTheSiteFileAndTheRadiusDoesNot) {
    Links("home", {"a"});
    auto style = NewStyle<CCloudMapStyle>();
    style->colSpacing = 180;
    style->titleStyle = 2;
    auto map = Map(std::move(style));
    EXPECT_EQ(map->GetLevelLimit(), 14) << "the home page links to one page only";
    const std::string path = dir.File("round.site");
    map->Save(path, kSaveSiteFile, 0);
    // Releasing the map before Open means everything checked below comes from the file alone.
    map.reset();

    auto* cloud = dynamic_cast<CCloudMap*>(CSiteMap::Open(path));
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->GetLevelLimit(), 14);
    const auto& read = dynamic_cast<const CCloudMapStyle&>(*cloud->GetStyle());
    EXPECT_EQ(read.titleStyle.Get(), 2);
    // The stored 180 reads back as the default 140, while titleStyle 2 and the level limit
    // survive.
    EXPECT_EQ(read.GetColSpacing(), 140) << "the radius lives only in memory";
}
