/*
 * Tests CTableMap, which lays the TextMapWorld tree into a grid of slots read as GetSlot(column,
 * row), and the HTML table it writes, which SavePage returns wrapped in "A" and "B". The home page
 * stands in column 1, its children down column 2, and a child's descendants go on to the right;
 * pages past the last row or column are dropped and ArePagesDropped turns true.
 */
#include "maps/TableMap.h"

#include "maps/MapStyleId.h"
#include "support/TextMapWorld.h"

#include <gtest/gtest.h>

namespace {

class TableMapTest : public ::testing::Test {
protected:
    // Puts a new table-style map into the caller's pointer, which keeps it alive, and returns it
    // downcast.
    CTableMap& Table(std::unique_ptr<CSiteMap>& map) {
        map = world.NewTextMap(kStyleTableMap);
        return static_cast<CTableMap&>(*map);
    }
    std::string Url(int slot) const { return "http://x.test/p" + std::to_string(slot) + ".htm"; }

    TextMapWorld world;
};

TEST_F(TableMapTest, HomeAndChildrenStandInColumnsOneAndTwo) {
    std::unique_ptr<CSiteMap> map;
    const CTableMap& table = Table(map);
    EXPECT_EQ(table.GetCompactLevel(), 2);
    EXPECT_EQ(table.GetSlot(1, 0).page, world.home);
    EXPECT_EQ(table.GetSlot(2, 0).page, world.model.Find("http://x.test/a.htm"));
    EXPECT_EQ(table.GetSlot(3, 0).page, world.model.Find("http://x.test/b's <page>.htm"));
    // from links a slot to the slot it hangs from.
    EXPECT_EQ(table.GetSlot(3, 0).from, &table.GetSlot(2, 0));
    EXPECT_EQ(table.GetSlot(2, 1).page, world.model.Find("http://x.test/\xC3\xA9t\xC3\xA9.htm"));
    // Column 0 stays empty.
    EXPECT_EQ(table.GetSlot(0, 0).page, nullptr);
    EXPECT_FALSE(table.ArePagesDropped());
}

TEST_F(TableMapTest, ChildrenPastTheLastRowAreDropped) {
    // 38 extra children of home overfill column 2, so every row fills and the rest are dropped.
    for (int i = 0; i < 38; ++i)
        world.model.Link(world.home, Url(i));
    world.RebuildTree();
    std::unique_ptr<CSiteMap> map;
    const CTableMap& table = Table(map);
    for (int row = 0; row < CTableMap::kRows; ++row)
        EXPECT_NE(table.GetSlot(2, row).page, nullptr) << row;
    EXPECT_TRUE(table.ArePagesDropped());
}

TEST_F(TableMapTest, GrandchildrenGoRightUntilTheLastColumn) {
    CPage* a = world.model.Find("http://x.test/a.htm");
    for (int i = 0; i < 3; ++i)
        world.model.Link(a, Url(i));
    world.RebuildTree();
    std::unique_ptr<CSiteMap> map;
    const CTableMap& table = Table(map);
    // b's page and p0 fill columns 3 and 4, p1 would stand in column 5
    // (skipped), p2 finds no column.
    EXPECT_EQ(table.GetSlot(4, 0).page, world.model.Find(Url(0)));
    EXPECT_TRUE(table.ArePagesDropped());
}

TEST_F(TableMapTest, WritesThirtyRowsOfFilledCells) {
    std::unique_ptr<CSiteMap> map;
    Table(map);
    const std::string page = world.SavePage(*map);
    std::string rows;
    // Rows 0 and 1 hold pages; each remaining row up to kRows is written empty.
    for (int i = 2; i < CTableMap::kRows; ++i)
        rows += "<tr>\n</tr>\n";
    // Links are percent-encoded in href, and the same text is shown with &#39;, &#60; and &#62;
    // entities.
    EXPECT_EQ(page, "A<table border=0>\n<tr>\n"
                    "<td><a href=\"http://x.test/\">http://x.test/</a></td>\n"
                    "<td><a href=\"http://x.test/a.htm\">http://x.test/a.htm</a></td>\n"
                    "<td><a href=\"http://x.test/b%27s%20%3Cpage%3E.htm\">"
                    "http://x.test/b&#39;s &#60;page&#62;.htm</a></td>\n"
                    "</tr>\n<tr>\n"
                    "<td><a href=\"http://x.test/%C3%A9t%C3%A9.htm\">"
                    "http://x.test/\xC3\xA9t\xC3\xA9.htm</a></td>\n</tr>\n" +
                        rows + "</table>\nB");
}

} // namespace
