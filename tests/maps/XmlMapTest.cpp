/*
 * Tests maps drawn from XSL templates. Style numbers from 100 up pick templates by their place in
 * the list that XslMapWorld's SetTemplates sets, and other numbers give an XSL style with no
 * template name. A reopened site file looks up its template again by name when the list has
 * changed. Save writes the XML, the page the stylesheet makes and a mark picture, and throws
 * CError when the template is missing or broken. The tests rely on XslMapWorld's NewMap, StyleOf,
 * root and world.
 */
#include "maps/XmlMap.h"

#include "foundation/Error.h"
#include "foundation/XmlDoc.h"
#include "maps/MapSaveFlags.h"
#include "support/XslMapWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class XmlMapTest : public ::testing::Test, public XslMapWorld {};

// 100 and 101 name the first and second template, while 102 (past the list), 7 and -3 give an
// empty name; every id still makes an XSL style that keeps that id.
TEST_F(XmlMapTest, AStyleNumberNamesItsTemplate) {
    SetTemplates({"A.xsl", "B.xsl"});
    const struct {
        int id;
        const char* name;
    } cases[] = {{100, "A.xsl"}, {101, "B.xsl"}, {102, ""}, {7, ""}, {-3, ""}};
    for (const auto& c : cases) {
        const std::unique_ptr<CMapStyle> style = CreateMapStyle(c.id);
        auto* xsl = dynamic_cast<CXmlMapStyle*>(style.get());
        ASSERT_NE(xsl, nullptr) << c.id;
        EXPECT_EQ(xsl->GetStyleId(), c.id);
        EXPECT_EQ(xsl->GetTemplateName(), c.name) << c.id;
    }
    // The map of an XSL style number is an XSL map of that template.
    const std::unique_ptr<CSiteMap> map = NewMap(101);
    // A style number of 101 makes an XSL map of B.xsl, whose parameters come from the template:
    // cols starts at 4, and urls is held at 0.
    ASSERT_NE(dynamic_cast<CXmlMap*>(map.get()), nullptr);
    EXPECT_EQ(StyleOf(*map).GetXslPath(), root.dir.File("Templates/Maps/B.xsl"));
    EXPECT_EQ(StyleOf(*map).Params()[0].name, "cols");
    EXPECT_EQ(StyleOf(*map).Params()[0].value, 4);
    // A check box without a range is held at 0.
    EXPECT_EQ(StyleOf(*map).Params()[1].name, "urls");
    EXPECT_EQ(StyleOf(*map).Params()[1].value, 0);
}

// An id follows its template's name when it has moved (102 becomes 103). When the name is gone,
// the id keeps its place if that place still exists, falls back to 100 past the end, and gives 100
// with an empty name when there are no templates. A stored 5 becomes 100. In every case the cols
// value 7 and the level limit 13 survive the save and reopen.
TEST_F(XmlMapTest, AnOpenedSiteFileFindsItsTemplateByName) {
    const struct {
        const char* what;
        std::vector<std::string> saved;
        int savedId;
        std::vector<std::string> now;
        int id;
        const char* name;
    } cases[] = {
        {"moved",
         {"A.xsl", "B.xsl", "C.xsl"},
         102,
         {"0.xsl", "A.xsl", "B.xsl", "C.xsl"},
         103,
         "C.xsl"},
        {"gone, place kept", {"A.xsl", "B.xsl", "C.xsl"}, 101, {"A.xsl", "D.xsl"}, 101, "D.xsl"},
        {"gone past the end", {"A.xsl", "B.xsl", "C.xsl"}, 102, {"A.xsl"}, 100, "A.xsl"},
        {"no templates", {"A.xsl", "B.xsl"}, 101, {}, 100, ""},
        // A damaged file's id below the XSL numbers must not index the list.
        {"stored id 5", {"A.xsl"}, 5, {"B.xsl", "C.xsl"}, 100, "B.xsl"},
    };
    for (const auto& c : cases) {
        SetTemplates(c.saved);
        std::unique_ptr<CSiteMap> map =
            std::make_unique<CXmlMap>(std::make_unique<CXmlMapStyle>(c.savedId));
        map->Create();
        StyleOf(*map).Params()[0].value = 7;
        // For ids below 100 the test names the parameter itself, so every case can check that the
        // reopened first parameter is cols.
        if (c.savedId < kStyleFirstXsl)
            StyleOf(*map).Params()[0].name = "cols";
        const std::string path = world.dir.File("site.site");
        map->Save(path, kSaveSiteFile, 0);
        EXPECT_EQ(dynamic_cast<CXmlMap*>(map.get())->GetLevelLimit(), 13);

        SetTemplates(c.now);
        CSiteMap* opened = CSiteMap::Open(path);
        ASSERT_NE(dynamic_cast<CXmlMap*>(opened), nullptr) << c.what;
        EXPECT_EQ(opened->GetStyle()->GetStyleId(), c.id) << c.what;
        EXPECT_EQ(StyleOf(*opened).GetTemplateName(), c.name) << c.what;
        EXPECT_EQ(StyleOf(*opened).Params()[0].name, "cols") << c.what;
        EXPECT_EQ(StyleOf(*opened).Params()[0].value, 7) << c.what;
        EXPECT_EQ(dynamic_cast<CXmlMap*>(opened)->GetLevelLimit(), 13) << c.what;
    }
}

// The page path is the site file's name with .htm. The page shows the mark shop.gif, the parameter
// values and each page's link, and the XML holds one top-level page with a page element for each
// page in the model. The mark is 60 x 44.
TEST_F(XmlMapTest, SaveWritesTheXmlTheMarkAndThePage) {
    SetTemplates({"A.xsl"});
    std::unique_ptr<CSiteMap> map = NewMap(100);
    StyleOf(*map).Params()[0].value = 6;
    // A quote in the folder must not reach the stylesheet as code.
    const fs::path folder = world.dir.Path() / "o'brien \"maps\"";
    fs::create_directories(folder);
    map->Save((folder / "shop.site").string(), kSavePages, 0);

    EXPECT_EQ(map->GetMapPagePath(), (folder / "shop.htm").string());
    const std::string html = ReadFileBytes(folder / "shop.htm");
    EXPECT_NE(html.find("src=\"shop.gif\""), std::string::npos) << html;
    EXPECT_NE(html.find("cols=6 urls=0"), std::string::npos) << html;
    EXPECT_NE(html.find("href=\"http://x.test/a.htm\""), std::string::npos) << html;
    // Without options the XML has no links, types or META data.
    EXPECT_EQ(html.find("extra"), std::string::npos) << html;

    CXmlDoc xml;
    xml.Load((folder / "shop.xml").string());
    EXPECT_EQ(xml.SelectNodes(nullptr, "/sitemap/page").size(), 1u);
    EXPECT_EQ(xml.SelectNodes(nullptr, "//page").size(),
              std::size_t(world.model.web.GetPageCount()));
    EXPECT_TRUE(xml.SelectNodes(nullptr, "//links-out|//meta|//@mime-type").empty());
    const QImage mark((folder / "shop.gif").string().c_str());
    EXPECT_EQ(mark.size(), QSize(60, 44));
}

// A zvxml-option processing instruction naming saveXmlLinks in the stylesheet makes Save write
// links-out elements, although only kSavePages was asked for.
TEST_F(XmlMapTest, SaveAsksTheXmlTheStylesheetNeeds) {
    std::string sheet = kXslTestSheet;
    sheet.insert(sheet.find("<xsl:stylesheet"), "<?zvxml-option value=\"saveXmlLinks\"?>\n");
    root.dir.Write("Templates/Maps/Links.xsl", sheet);
    SetTemplates({"Links.xsl"});
    std::unique_ptr<CSiteMap> map = NewMap(100);
    map->Save(world.dir.File("links.site"), kSavePages, 0);
    CXmlDoc xml;
    xml.Load(world.dir.File("links.xml"));
    EXPECT_FALSE(xml.SelectNodes(nullptr, "//page/links-out").empty());
    EXPECT_NE(ReadFileBytes(world.dir.File("links.htm")).find("extra"), std::string::npos);
}

// Both an empty template list and an unparsable template make Save throw CError instead of writing
// a page.
TEST_F(XmlMapTest, SaveReportsAStylesheetThatIsMissingOrBroken) {
    SetTemplates({});
    std::unique_ptr<CSiteMap> none = NewMap(100);
    EXPECT_THROW(none->Save(world.dir.File("none.site"), kSavePages, 0), CError);

    SetTemplates({"Broken.xsl"});
    std::unique_ptr<CSiteMap> broken = NewMap(100);
    EXPECT_THROW(broken->Save(world.dir.File("broken.site"), kSavePages, 0), CError);
}

} // namespace
