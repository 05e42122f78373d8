/*
 * Checks the MCF text map's saved output and its entry table. The fixture's Mcf builds a
 * kStyleMcfMap map from the shared TextMapWorld and returns it as a CMcfMap, while GrowTo adds
 * linked pages and rebuilds the tree so a new map sees them. Saved text is compared piece by piece
 * with the expected header, page blocks and footer, and libxml2 confirms that it parses as XML
 * even with awkward titles and addresses.
 */
#include "maps/McfMap.h"

#include "foundation/ProductInfo.h"
#include "maps/MapStyleId.h"
#include "support/TextMapWorld.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <memory>

namespace {

// Whether libxml2 reads text as a well-formed document.
bool IsWellFormedXml(const std::string& text) {
    // XML_PARSE_NONET keeps the parser off the network, and the two quiet flags keep parse errors
    // out of the test log. xmlReadMemory returns null on failure, and the unique_ptr frees any
    // document with xmlFreeDoc.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(text.data(), static_cast<int>(text.size()), "map.htm", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        &xmlFreeDoc);
    return doc != nullptr;
}

class McfMapTest : public ::testing::Test {
protected:
    // The map is owned by the caller's pointer, so the returned reference stays valid only while
    // that pointer holds it.
    CMcfMap& Mcf(std::unique_ptr<CSiteMap>& map) {
        map = world.NewTextMap(kStyleMcfMap);
        return static_cast<CMcfMap&>(*map);
    }
    // Pages until the web holds count, hung below each other in threes.
    void GrowTo(int count) {
        // Counting starts at the current page count, so a smaller count adds nothing. For n = 4
        // and 5 the parent is home, and for n = 6 it is a.htm. RebuildTree must run so a new map
        // sees the added pages.
        for (int n = world.model.web.GetPageCount(); n < count; ++n)
            world.model.Link(n % 3 ? world.home : world.model.Find("http://x.test/a.htm"),
                             "http://x.test/p" + std::to_string(n) + ".htm");
        world.RebuildTree();
    }
    int CountEntries(const CMcfMap& mcf) const {
        int count = 0;
        for (int i = 0; i < CMcfMap::kEntries; ++i)
            count += mcf.GetEntry(i).page != nullptr;
        return count;
    }

    TextMapWorld world;
};

TEST_F(McfMapTest, WritesEachPageWithItsParent) {
    std::unique_ptr<CSiteMap> map;
    Mcf(map);
    world.home->SetDisplayTitle("Shop");
    const std::string page = world.SavePage(*map);
    const std::string head = "<xml-mcf>\n\n<!-- " + GetProductTitle() +
                             " -->\n\n<MCF-REF XML-LINK=\"SIMPLE\" ROLE=\"XML-MCF-BLOCK\" href=\"" +
                             std::string(kMcfVocabularyUrl) +
                             "\"/>\n\n<TableOfContents>\n\n<description>";
    // ASSERT stops here, since the later searches mean little if the header differs.
    ASSERT_EQ(page.substr(0, head.size()), head);
    EXPECT_NE(page.find("<Page id=\"http://x.test/\">\n<description>http://x.test/</description>\n"
                        "</Page>\n\n<Page id=\"http://x.test/a.htm\">\n<description>"
                        "http://x.test/a.htm</description>\n<parent unit=\"http://x.test/\" "
                        "inverse=\"true\" />\n</Page>\n\n"),
              std::string::npos);
    // The non-ASCII page address appears percent-encoded in its id.
    EXPECT_NE(page.find("<parent unit=\"http://x.test/a.htm\" inverse=\"true\" />\n</Page>\n\n"
                        "<Page id=\"http://x.test/%C3%A9t%C3%A9.htm\">"),
              std::string::npos);
    // 30 is the exact length of the closing "</TableOfContents>\n</xml-mcf>\n".
    EXPECT_EQ(page.substr(page.size() - 30), "</TableOfContents>\n</xml-mcf>\n");
    EXPECT_TRUE(IsWellFormedXml(page));
}

TEST_F(McfMapTest, HostileAddressesAndTitlesKeepTheXmlWellFormed) {
    world.model.Link(world.home, "http://x.test/q?a=1&b=2;sid=x");
    world.model.Link(world.home, "http://x.test/r?x=\"<&>'");
    world.RebuildTree();
    world.home->SetDisplayTitle("<&\"'> title");
    world.home->SetTitle("<&\"'> title");
    std::unique_ptr<CSiteMap> map;
    Mcf(map);
    // Each title style must still give parsable XML with '&', '<' and quotes in addresses and
    // titles.
    for (int titleStyle : {0, 1, 4}) {
        map->GetStyle()->titleStyle = titleStyle;
        EXPECT_TRUE(IsWellFormedXml(world.SavePage(*map))) << titleStyle;
    }
}

TEST_F(McfMapTest, ListsTheFirstPagesAndReportsTheRest) {
    const struct {
        int pages;
        int listed;
        bool dropped;
    } cases[] = {{4, 4, false}, {98, 98, false}, {99, 98, true}, {150, 98, true}};
    for (const auto& c : cases) {
        // The world is shared across cases and GrowTo only adds, so the cases must run in rising
        // page counts.
        GrowTo(c.pages);
        std::unique_ptr<CSiteMap> map;
        const CMcfMap& mcf = Mcf(map);
        EXPECT_EQ(CountEntries(mcf), c.listed) << c.pages;
        EXPECT_EQ(mcf.ArePagesDropped(), c.dropped) << c.pages;
        // Slot 0 is always empty and slot 1 is the home page without a parent. Every later listed
        // slot must have a parent.
        EXPECT_EQ(mcf.GetEntry(0).page, nullptr);
        EXPECT_EQ(mcf.GetEntry(1).page, world.home);
        EXPECT_EQ(mcf.GetEntry(1).parent, nullptr);
        for (int i = 2; i <= c.listed; ++i)
            ASSERT_NE(mcf.GetEntry(i).parent, nullptr) << i;
    }
}

} // namespace
