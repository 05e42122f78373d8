/*
 * Checks where CIsoLayout puts each page's tile, using a model site whose links are added one at a
 * time. The fixture grows the site with Links. Run then installs a fresh tree web structure and
 * clears the shared CMapBounds. It gives the layout two callbacks: one extends those bounds with
 * each placed rectangle and reports whether it fitted, and the other hands out sub-map numbers 1,
 * 2, and so on. The tests compare each returned tile's box, floor, base, axis, level, parent index
 * and sub-map number against fixed coordinates. They also check the overall bounds the layout
 * built up.
 */
#include "maps/IsoLayout.h"

#include "maps/MapBounds.h"
#include "site/model/TreeWebStruct.h"
#include "support/ModelWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// A site built link by link, its page tree, and the tiles laid out over it.
class IsoLayoutTest : public ::testing::Test {
protected:
    // The home page starts every site; each later page is stored under the name the test gives it.
    void SetUp() override { pages["home"] = world.Start("http://iso.test/"); }

    // Each child becomes a page linked from parent at "<child>.htm"; pages.at throws on an unknown
    // parent, so a parent must be linked before its own children.
    void Links(const std::string& parent, std::initializer_list<std::string> children) {
        for (const std::string& child : children)
            pages[child] = world.Link(pages.at(parent), child + ".htm");
    }

    // A new tree structure is set on each call so it reflects links added since the last run;
    // bounds is cleared so bounds.Get() afterwards covers only this run, while subMaps keeps
    // counting across runs within one test.
    std::vector<IsoMapTile> Run(const std::string& home, IsoLayoutSettings settings = {}) {
        world.web.SetWebStruct(std::make_unique<CTreeWebStruct>(&world.web));
        bounds.Clear();
        CIsoLayout layout(
            settings, [this](const gfx::Rect& r) { return bounds.Extend(r); },
            [this] { return ++subMaps; });
        return layout.Run(*pages.at(home));
    }

    // Finds a tile by page pointer; when there is none it records a failure and returns a static
    // empty tile, so the caller never holds a dangling reference.
    const IsoMapTile& Tile(const std::vector<IsoMapTile>& tiles, const std::string& name) {
        for (const IsoMapTile& tile : tiles)
            if (tile.page == pages.at(name))
                return tile;
        static const IsoMapTile none;
        ADD_FAILURE() << name << " has no tile";
        return none;
    }

    ModelWorld world;
    std::map<std::string, CPage*> pages;
    CMapBounds bounds;
    int subMaps = 0;
};

// One row of the expected table, listed in the order the layout returns tiles.
struct Expected {
    const char* page;
    int level;
    gfx::Rect box;
    QPoint base, axis;
    int subMap;
};

} // namespace

TEST_F(IsoLayoutTest, AHomePageAloneStandsLeftOfTheOrigin) {
    const auto tiles = Run("home");
    ASSERT_EQ(tiles.size(), 1u);
    const IsoMapTile& home = tiles[0];
    // A lone home tile is 100 wide and 70 high and lies wholly at negative X.
    EXPECT_EQ(home.box, (gfx::Rect{-150, 0, -50, 70})) << "X = -150 without children";
    EXPECT_EQ(home.floor[0], QPoint(-143, 73));
    EXPECT_EQ(home.floor[1], QPoint(-63, 73));
    EXPECT_EQ(home.floor[2], QPoint(-57, 67));
    EXPECT_EQ(home.floor[3], QPoint(-137, 67));
    // FloorBounds is the box around the four floor corners: X from -143 to -57 and Y from 67 to
    // 73.
    EXPECT_EQ(CIsoLayout::FloorBounds(home), (gfx::Rect{-143, 67, -57, 73}));
    EXPECT_EQ(home.base, QPoint(-105, 70));
    EXPECT_EQ(home.axis, QPoint(-21, -14)) << "one step of 120 behind";
    // The bottom of 73 comes from the floor, which reaches 3 below the tile box's bottom of 70.
    EXPECT_EQ(bounds.Get(), (gfx::Rect{-150, 0, -50, 73}));

    IsoLayoutSettings tall;
    tall.tileHeight = 77;
    Run("home", tall);
    // A taller tile moves the bounds' bottom to 80, still 3 below a box ending at 77.
    EXPECT_EQ(bounds.Get(), (gfx::Rect{-150, 0, -50, 80}));
}

// Tiles come in depth-first order: home, a, c, d, b, e. f is deeper than the third level and gets
// no tile.
TEST_F(IsoLayoutTest, ChildrenStandInARowBehindTheHomeAndGrandchildrenRecede) {
    Links("home", {"a", "b"});
    Links("a", {"c", "d"}); // two pages below a, no grandchildren: still a sub-map
    Links("b", {"e"});
    Links("e", {"f"}); // below the third level
    const auto tiles = Run("home");
    // Level-1 pages a and b stand 100 apart. Under a, d sits 14 right and 14 up from c, stacked
    // rather than side by side. Level-2 tiles get sub-map 0, while a and b get 1 and 2 in visiting
    // order.
    const Expected expected[] = {
        {"home", 0, {-50, 0, 50, 70}, {-5, 70}, {79, -14}, 0},
        {"a", 1, {-16, -84, 84, -14}, {29, -14}, {114, -99}, 1},
        {"c", 2, {69, -169, 169, -99}, {114, -99}, {128, -113}, 0},
        {"d", 2, {83, -183, 183, -113}, {128, -113}, {142, -127}, 0},
        {"b", 1, {84, -84, 184, -14}, {129, -14}, {214, -99}, 2},
        {"e", 2, {169, -169, 269, -99}, {214, -99}, {228, -113}, 0},
    };
    ASSERT_EQ(tiles.size(), std::size(expected));
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(tiles[i].page, pages.at(e.page)) << i;
        EXPECT_EQ(tiles[i].level, e.level) << e.page;
        EXPECT_EQ(tiles[i].box, e.box) << e.page;
        EXPECT_EQ(tiles[i].base, e.base) << e.page;
        EXPECT_EQ(tiles[i].axis, e.axis) << e.page;
        EXPECT_EQ(tiles[i].subMap, e.subMap) << e.page;
        EXPECT_TRUE(tiles[i].drawn) << e.page;
    }
    // parent is an index into the returned vector: 1 is a, 4 is b.
    EXPECT_EQ(Tile(tiles, "c").parent, 1);
    EXPECT_EQ(Tile(tiles, "e").parent, 4);
    // Left -50 comes from the home, top -183 from d, right 269 from e, and bottom 73 from the
    // home's floor.
    EXPECT_EQ(bounds.Get(), (gfx::Rect{-50, -183, 269, 73}));
}

TEST_F(IsoLayoutTest, ADeeperStepStacksTheGrandchildrenFurtherApart) {
    Links("home", {"a"});
    Links("a", {"c", "d"});
    IsoLayoutSettings wide;
    // With a column spacing of 100 and compactLevel 3, level 2 lays out as a row: d stands 100
    // right of c instead of 14.
    wide.colSpacing = 100;
    wide.levelLimit = 4; // the home page links to one page only
    wide.compactLevel = 3;
    const auto tiles = Run("home", wide);
    ASSERT_EQ(tiles.size(), 4u);
    // Level 2 is not compact here: c and d stand side by side at depth 240.
    EXPECT_EQ(Tile(tiles, "c").box, (gfx::Rect{69, -169, 169, -99}));
    EXPECT_EQ(Tile(tiles, "d").box, (gfx::Rect{169, -169, 269, -99}));
    EXPECT_EQ(Tile(tiles, "c").axis, QPoint(185, -170)) << "a step of 100";
}

// Laying out from c puts its ancestors first, at level -1, each tile's parent pointing at the
// previous ancestor (-1 for the first).
TEST_F(IsoLayoutTest, SubMapsShowTheirAncestorsBehindTheHome) {
    Links("home", {"a"});
    Links("a", {"c"});
    Links("c", {"e", "g"});
    const auto tiles = Run("c");
    ASSERT_EQ(tiles.size(), 5u);
    // The nearest ancestor first, directly behind c; the site's top page at depth 0.
    EXPECT_EQ(tiles[0].page, pages["a"]);
    EXPECT_EQ(tiles[0].level, -1);
    EXPECT_EQ(tiles[0].parent, -1);
    EXPECT_EQ(tiles[0].box, (gfx::Rect{34, -84, 134, -14})) << "D 120, X for c's two children";
    EXPECT_EQ(tiles[1].page, pages["home"]);
    EXPECT_EQ(tiles[1].parent, 0);
    EXPECT_EQ(tiles[1].box, (gfx::Rect{-50, 0, 50, 70}));
    EXPECT_EQ(Tile(tiles, "c").box, (gfx::Rect{119, -169, 219, -99})) << "D 240";
    EXPECT_EQ(Tile(tiles, "e").box, (gfx::Rect{154, -254, 254, -184})) << "D 360";
}

// 300 children of the home give 301 pages in all.
TEST_F(IsoLayoutTest, PreviewsStopAt200Tiles) {
    for (int i = 0; i < 300; ++i)
        Links("home", {"p" + std::to_string(i)});
    IsoLayoutSettings preview;
    preview.preview = true;
    // In preview mode the layout stops after 200 tiles.
    EXPECT_EQ(Run("home", preview).size(), 200u);
    const auto all = Run("home");
    EXPECT_EQ(all.size(), 301u);
    // The row is wider than a map may be: the tiles beyond it are left out.
    EXPECT_FALSE(all.back().drawn);
    EXPECT_EQ(bounds.Get().Width(), kMaxMapSide);
}
