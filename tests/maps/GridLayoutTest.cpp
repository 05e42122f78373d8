/*
 * Checks the grid layout. It puts the home page in the top-left cell, each level of children in
 * the next column down successive rows, and pages at the compact level along their parent's row.
 * It flags a page whose children have children for a sub-map. The fixture builds a site with
 * ModelWorld and installs a tree web structure on each Run. It hands the layout two callbacks: one
 * widens a CMapBounds with each cell, and the other numbers sub-maps. The tests compare each
 * cell's rectangle, level, parent index and sub-map number, and the bounds the callbacks
 * collected.
 */
#include "maps/GridLayout.h"

#include "maps/MapBounds.h"
#include "site/model/TreeWebStruct.h"
#include "support/ModelWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// A site built link by link, its page tree, and the grid laid out over it.
class GridLayoutTest : public ::testing::Test {
protected:
    // Every test starts from this home page, so pages["home"] always exists for Links and Run.
    void SetUp() override { pages["home"] = world.Start("http://grid.test/"); }

    // Each child name becomes a page linked from parent.
    void Links(const std::string& parent, std::initializer_list<std::string> children) {
        // pages.at throws for an unknown name, so a parent must be linked before its children.
        for (const std::string& child : children)
            pages[child] = world.Link(pages.at(parent), child + ".htm");
    }

    std::vector<GridMapCell> Run(const std::string& home, GridLayoutSettings settings = {}) {
        // A fresh tree structure is installed before each layout, after all the links a test has
        // added.
        world.web.SetWebStruct(std::make_unique<CTreeWebStruct>(&world.web));
        // bounds are cleared on every Run, but subMaps is not, so sub-map numbers keep counting
        // across several Run calls within one test.
        bounds.Clear();
        CGridLayout layout(
            settings, [this](const gfx::Rect& r) { return bounds.Extend(r); },
            [this] { return ++subMaps; });
        // Any page can be laid out as the home page; its ancestors then fill the top row, as the
        // sub-map test shows.
        return layout.Run(*pages.at(home));
    }

    const GridMapCell& Cell(const std::vector<GridMapCell>& cells, const std::string& name) {
        for (const GridMapCell& cell : cells)
            if (cell.page == pages.at(name))
                return cell;
        // A static empty cell lets the helper return a reference after recording the failure.
        static const GridMapCell none;
        ADD_FAILURE() << name << " has no cell";
        return none;
    }

    ModelWorld world;
    std::map<std::string, CPage*> pages;
    CMapBounds bounds;
    int subMaps = 0;
};

struct Expected {
    const char* page;
    gfx::Rect cell;
    int level;
    // An empty string stands for no parent and is compared against a null page below.
    const char* parent; // "" for none
    int subMap;
};

} // namespace

TEST_F(GridLayoutTest, HomeOnlyIsOneCell) {
    const auto cells = Run("home");
    ASSERT_EQ(cells.size(), 1u);
    // The cell is 100 wide and 90 tall, with a 10-pixel margin from the origin.
    EXPECT_EQ(cells[0].cell, (gfx::Rect{10, 10, 110, 100}));
    EXPECT_EQ(cells[0].parent, -1);
    EXPECT_EQ(cells[0].subMap, 0);
    EXPECT_EQ(bounds.Get(), (gfx::Rect{10, 10, 110, 100}));
}

TEST_F(GridLayoutTest, ChildrenStandInTheNextColumnAndGrandchildrenAlongTheirRow) {
    Links("home", {"a", "b", "f"});
    Links("a", {"c", "d"}); // children only: no sub-map
    Links("b", {"e"});
    Links("e", {"g"}); // b has grandchildren: a sub-map
    const auto cells = Run("home");
    // Cells come depth-first, and rows are 90 pixels apart. Level-2 cells sit 32 pixels below
    // their parent's row (42 against 10) and continue rightwards column by column, as c and d do.
    // a has only children and gets no sub-map; b's child e has a child g, so b gets sub-map 1.
    const Expected expected[] = {
        {"home", {10, 10, 110, 100}, 0, "", 0},    {"a", {110, 10, 210, 100}, 1, "home", 0},
        {"c", {210, 42, 310, 132}, 2, "a", 0},     {"d", {310, 42, 410, 132}, 2, "a", 0},
        {"b", {110, 100, 210, 190}, 1, "home", 1}, {"e", {210, 132, 310, 222}, 2, "b", 0},
        {"f", {110, 190, 210, 280}, 1, "home", 0},
    };
    ASSERT_EQ(cells.size(), std::size(expected)) << "g lies below the third level";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(cells[i].page, pages.at(e.page)) << i;
        EXPECT_EQ(cells[i].cell, e.cell) << e.page;
        EXPECT_EQ(cells[i].level, e.level) << e.page;
        // parent is an index into cells, with -1 for no parent.
        EXPECT_EQ(cells[i].parent < 0 ? nullptr : cells[cells[i].parent].page,
                  *e.parent ? pages.at(e.parent) : nullptr)
            << e.page;
        EXPECT_EQ(cells[i].subMap, e.subMap) << e.page;
        EXPECT_TRUE(cells[i].drawn) << e.page;
    }
    // The bounds reach d's right edge at 410 and f's bottom edge at 280.
    EXPECT_EQ(bounds.Get(), (gfx::Rect{10, 10, 410, 280}));
}

TEST_F(GridLayoutTest, SubMapsShowTheirAncestorsInTheTopRow) {
    Links("home", {"a"});
    Links("a", {"c"});
    Links("c", {"e"});
    Links("e", {"g"});
    Links("g", {"h"});
    // Laying out from c gives c's sub-map.
    const auto cells = Run("c");
    // The nearest ancestor is placed first, just left of the home page; the
    // site's top page stands in column 0.
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[0].page, pages["a"]);
    EXPECT_EQ(cells[0].cell, (gfx::Rect{110, 10, 210, 100}));
    EXPECT_EQ(cells[1].page, pages["home"]);
    EXPECT_EQ(cells[1].cell, (gfx::Rect{10, 10, 110, 100}));
    // Ancestors get level -1 and no parent: they stand in the top row as context, outside the
    // tree.
    for (int i : {0, 1}) {
        EXPECT_EQ(cells[i].level, -1);
        EXPECT_EQ(cells[i].parent, -1);
    }
    EXPECT_EQ(Cell(cells, "c").cell, (gfx::Rect{210, 10, 310, 100}));
    EXPECT_EQ(Cell(cells, "e").cell, (gfx::Rect{310, 10, 410, 100}));
    // g is kept at level 2, but h at level 3 is not.
    EXPECT_EQ(Cell(cells, "e").subMap, 1) << "e has a grandchild below the sub-map's home";
    EXPECT_EQ(Cell(cells, "g").level, 2);
}

TEST_F(GridLayoutTest, ColumnWidthAndTheLevelsComeFromTheSettings) {
    Links("home", {"a"});
    Links("a", {"b", "c"});
    Links("b", {"d"});
    GridLayoutSettings wide;
    wide.colWidth = 140;
    wide.levelLimit = 4; // a home page that links to one page only
    wide.compactLevel = 3;
    const auto cells = Run("home", wide);
    ASSERT_EQ(cells.size(), 5u);
    // 10 + 140 = 150: columns start after the 10-pixel margin and are now 140 wide.
    EXPECT_EQ(Cell(cells, "a").cell, (gfx::Rect{150, 10, 290, 100}));
    EXPECT_EQ(Cell(cells, "b").cell, (gfx::Rect{290, 10, 430, 100})) << "level 2 is not compact";
    EXPECT_EQ(Cell(cells, "c").cell, (gfx::Rect{290, 100, 430, 190}));
    // With compactLevel 3, b at level 2 stays level with a's row, while d at level 3 drops 32
    // pixels to 42. levelLimit 4 keeps d at all.
    EXPECT_EQ(Cell(cells, "d").cell, (gfx::Rect{430, 42, 570, 132}));
}

TEST_F(GridLayoutTest, PreviewsStopAt200CellsAndMapsStopAtTheSizeLimit) {
    for (int i = 0; i < 300; ++i)
        pages["p" + std::to_string(i)] =
            world.Link(pages["home"], "p" + std::to_string(i) + ".htm");
    EXPECT_EQ(Run("home").size(), 301u);
    GridLayoutSettings preview;
    preview.preview = true;
    // A preview stops at 200 cells, the home page and 199 children; the full map keeps all 301.
    EXPECT_EQ(Run("home", preview).size(), 200u);
}

TEST_F(GridLayoutTest, CellsBeyondTheSizeLimitAreNotDrawnNorWhatHangsFromThem) {
    Links("home", {"a"});
    for (int i = 1; i <= 110; ++i)
        pages["c" + std::to_string(i)] = world.Link(pages["a"], "c" + std::to_string(i) + ".htm");
    const auto cells = Run("home");
    int drawn = 0;
    for (const GridMapCell& cell : cells)
        drawn += cell.drawn;
    EXPECT_EQ(cells.size(), 112u);
    // c1 to c100 run along a's row from x 210. Together with home and a that makes 102 drawn
    // cells, and the bounds end up exactly kMaxMapSide wide. The ten pages beyond are still
    // returned, but not drawn.
    EXPECT_EQ(drawn, 102) << "c1 to c100 fit beside home and a";
    EXPECT_TRUE(Cell(cells, "c100").drawn);
    EXPECT_FALSE(Cell(cells, "c101").drawn);
    EXPECT_EQ(bounds.Get().Width(), kMaxMapSide);
}

TEST_F(GridLayoutTest, NewPagesMakeRoomForTheirMarker) {
    pages["home"]->GetHeaders().lastModified = 1000;
    GridLayoutSettings settings;
    settings.newPageCutoff = 1000;
    Run("home", settings);
    // A modification time equal to the cutoff counts as new, so the top moves from 10 to 2 to hold
    // the marker. At a cutoff of 1001 the page is older, and the bounds go back to 10.
    EXPECT_EQ(bounds.Get(), (gfx::Rect{10, 2, 110, 100}));
    settings.newPageCutoff = 1001;
    Run("home", settings);
    EXPECT_EQ(bounds.Get(), (gfx::Rect{10, 10, 110, 100}));
}
