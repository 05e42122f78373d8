// XSL-template maps: what stylesheets declare in their instructions, the
// transform with the user's parameters, the program's own stylesheets, and
// what a stylesheet may not do.
#include "maps/XslMapTemplate.h"

#include "foundation/Error.h"
#include "foundation/XmlDoc.h"
#include "harness/LoopbackServer.h"
#include "harness/TempDir.h"
#include "maps/XmlSiteMapWriter.h"
#include "site/model/TreeWebStruct.h"
#include "support/ModelWorld.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// Wraps `before` and `inside` into a full XSLT 1.0 document with an XML declaration. `before`
// lands ahead of the xsl:stylesheet root, where top-level processing instructions go. `inside`
// lands inside the root.
std::string Sheet(const std::string& before, const std::string& inside = "") {
    return "<?xml version='1.0'?>\n" + before +
           "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>" +
           inside + "</xsl:stylesheet>";
}

// Builds one zvui-param instruction from raw attribute text. The trailing newline lets several be
// joined one after another.
std::string Param(const std::string& attributes) { return "<?zvui-param " + attributes + "?>\n"; }

// Initializes the XML library before parsing, so each test can hand the result straight to
// LoadXslParams or GetXslExportFlags.
CXmlDoc Load(const std::string& text) {
    InitXmlLibrary();
    CXmlDoc doc;
    doc.LoadXml(text);
    return doc;
}

// The expected slots show the placement rules. New names take free slots in order, but slot 3 is
// skipped because "kept" already holds it: depth is 0, box is 1, upside is 2, word is 4. Slot 5
// staying free shows that the instructions with name 'a&b' and with no name take no slot.
TEST(XslMapParams, AreReadFromTheInstructionsBeforeTheRoot) {
    XmlMapParams params;
    // Slot 3 is filled before loading. The "kept" instruction matches it by name, so its value 7
    // survives while its range of 0 to 9 still comes from the instruction.
    params[3].name = "kept";
    params[3].value = 7;
    LoadXslParams(
        Load(Sheet(Param("name='depth' label='Depth' minLabel='1' maxLabel='9' minValue='1' "
                         "maxValue='9' defaultValue='3' type='Slider'") +
                       Param("name='box' type='Checkbox' defaultValue='1'") +
                       Param("name='upside' minValue='5' maxValue='2' defaultValue='4'") +
                       Param("name='word' minValue='0' maxValue='9' defaultValue='many'") +
                       Param("name='kept' minValue='0' maxValue='9' defaultValue='1'") +
                       Param("name='a&b'") + Param("label='no name'"),
                   "<?zvui-param name='inside' defaultValue='1' maxValue='5'?>")),
        params);
    EXPECT_EQ(params[0].name, "depth");
    EXPECT_EQ(params[0].label, "Depth");
    EXPECT_EQ(params[0].maxLabel, "9");
    EXPECT_EQ(params[0].value, 3);
    EXPECT_EQ(params[0].kind, CXmlMapParam::kSlider);
    EXPECT_EQ(params[1].name, "box");
    EXPECT_EQ(params[1].kind, CXmlMapParam::kCheckbox);
    // Box declares no minValue or maxValue, so its range is 0 to 0 and the default of 1 ends at 0.
    EXPECT_EQ(params[1].value, 0) << "no range: clamped to 0";
    EXPECT_EQ(params[2].name, "upside");
    // Upside has min 5, max 2 and default 4. The default is raised to 5, then lowered to 2, so the
    // maximum wins.
    EXPECT_EQ(params[2].value, 2) << "raised to the minimum, then lowered to the maximum";
    EXPECT_EQ(params[4].name, "word");
    EXPECT_EQ(params[4].value, 0) << "a default that is no number";
    EXPECT_EQ(params[3].value, 7) << "a known name keeps its value";
    EXPECT_EQ(params[3].maxValue, 9);
    for (const CXmlMapParam& p : params)
        EXPECT_NE(p.name, "inside") << "only top-level instructions declare parameters";
    EXPECT_TRUE(params[5].IsFree()) << "malformed and nameless instructions are skipped";
}

// Eleven instructions p0 to p10, each with default i*10 in the range 0 to 100. p0 to p9 fill slots
// 0 to 9, and p10 (value 100) is expected to overwrite slot 0 rather than be dropped.
TEST(XslMapParams, AnEleventhParameterTakesTheFirstSlot) {
    std::string instructions;
    for (int i = 0; i <= 10; ++i)
        instructions += Param("name='p" + std::to_string(i) + "' minValue='0' maxValue='100' " +
                              "defaultValue='" + std::to_string(i * 10) + "'");
    XmlMapParams params;
    LoadXslParams(Load(Sheet(instructions)), params);
    EXPECT_EQ(params[0].name, "p10");
    EXPECT_EQ(params[0].value, 100);
    EXPECT_EQ(params[9].name, "p9");
}

// Both saveXmlLinks and ExportLinks map to kXmlLinks. The lower-case spelling and the unknown
// value give 0, so matching is case-sensitive. An option whose value holds '<' does not stop a
// later one from counting.
TEST(XslExportFlags, NameThePartsOfTheXml) {
    const struct {
        const char* instructions;
        int flags;
    } cases[] = {
        {"", 0},
        {"<?zvxml-option value='saveXmlLinks'?>", kXmlLinks},
        {"<?zvxml-option value='ExportLinks'?>", kXmlLinks},
        {"<?zvxml-option value='saveXmlThumbs'?>", kXmlThumbs},
        {"<?zvxml-option value='saveXmlMimeType'?>", kXmlMimeType},
        {"<?zvxml-option value='saveXmlAllPages'?>", kXmlAllPages},
        {"<?zvxml-option value='saveXmlMetaData'?>", kXmlMetaData},
        {"<?zvxml-option value='savexmllinks'?><?zvxml-option value='other'?>", 0},
        {"<?zvxml-option value='a<b'?><?zvxml-option value='saveXmlLinks'?>", kXmlLinks},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetXslExportFlags(Load(Sheet(c.instructions))), c.flags) << c.instructions;
    // Anywhere in the document.
    EXPECT_EQ(GetXslExportFlags(Load(Sheet("", "<?zvxml-option value='saveXmlMimeType'?>"))),
              kXmlMimeType);
}

// A small crawled site written as the XML site map, ready to transform.
class XslMapTransformTest : public testing::Test {
protected:
    // Three levels: home (200), a (200) and b (404). The '&' in home's title and in a's query lets
    // the tests check escaping in text and in attributes. The tree is built so the site-map writer
    // sees the hierarchy.
    XslMapTransformTest() {
        InitXmlLibrary();
        world.prefs.SetWriteBack(false);
        home = world.Start("http://x.test/");
        home->SetStatus(200);
        home->SetTitle("Home & Co");
        CPage* a = world.Link(home, "a.htm?x=1&y=2");
        a->SetStatus(200);
        a->SetTitle("Page A");
        CPage* b = world.Link(a, "b.htm");
        b->SetStatus(404);
        b->SetTitle("Gone");
        world.web.SetWebStruct(std::make_unique<CTreeWebStruct>(&world.web));
        world.web.BuildTree();
    }

    // The page made by the stylesheet (from the folder, or the text), with
    // its parameters read from it and then changed by `set`.
    std::string Transform(const std::string& stylesheetPath,
                          const std::function<void(XmlMapParams&)>& set = {},
                          const std::string& mapMark = "map.gif") {
        // The parameters are read from the stylesheet before `set` runs, so `set` can only change
        // values the stylesheet declared. The export flags also come from the stylesheet, so the
        // XML holds exactly the parts it asks for.
        CXmlDoc stylesheet;
        stylesheet.Load(stylesheetPath);
        XmlMapParams params;
        LoadXslParams(stylesheet, params);
        if (set)
            set(params);
        const std::string xmlPath = dir.File("map.xml");
        XmlSiteMapSource source;
        source.home = home;
        source.siteTitle = "Home & Co";
        // The label is the page title, the address is the URL, and the picture is a path under
        // thumbnails/. The Thumbnail Gallery test matches that path.
        source.label = [](const CPage& page) { return std::string(page.GetTitle().View()); };
        source.address = [](const CPage& page) { return std::string(page.GetUrl().View()); };
        source.picture = [](const CPage& page, int) {
            return "thumbnails/" + page.GetPictureFileName();
        };
        WriteXmlSiteMap(xmlPath, GetXslExportFlags(stylesheet), source);
        CXmlDoc xml;
        xml.Load(xmlPath);
        const std::string page = dir.File("map.htm");
        TransformXslMap(stylesheet, stylesheetPath, xml, page, params, mapMark);
        return ReadFileBytes(page);
    }
    // Resolves a stylesheet the program ships, relative to the test source folder.
    std::string Ours(const std::string& name) {
        return std::string(ZELVARO_TEST_SOURCE_DIR) + "/../../Templates/Maps/" + name;
    }
    std::string WriteSheet(const std::string& text) { return dir.Write("sheet.xsl", text); }
    // Counts overlapping matches, because the search restarts one byte after each hit. For
    // example, "aa" occurs 3 times in "aaaa".
    static int Count(const std::string& text, const std::string& part) {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + 1))
            ++n;
        return n;
    }

    TempDir dir;
    ModelWorld world;
    CPage* home = nullptr;
};

TEST_F(XslMapTransformTest, NestedListLinksEveryPageToItsDepth) {
    const std::string html = Transform(Ours("Nested List.xsl"));
    EXPECT_NE(html.find("<title>Home &amp; Co</title>"), std::string::npos) << html;
    EXPECT_NE(html.find("href=\"http://x.test/a.htm?x=1&amp;y=2\""), std::string::npos) << html;
    EXPECT_NE(html.find(">Gone</a>"), std::string::npos);
    // One list per tree level: home, a and b.
    EXPECT_EQ(Count(html, "<ul>"), 3);
    EXPECT_NE(html.find("src=\"map.gif\""), std::string::npos);
    EXPECT_EQ(html.find("class=\"address\""), std::string::npos);

    // With maxDepth 2, only two lists remain and b, the third level, disappears. showAddresses
    // switches on the address spans that are absent by default.
    const std::string shallow = Transform(Ours("Nested List.xsl"), [](XmlMapParams& params) {
        for (CXmlMapParam& p : params) {
            if (p.name == "maxDepth")
                p.value = 2;
            if (p.name == "showAddresses")
                p.value = 1;
        }
    });
    EXPECT_EQ(Count(shallow, "<ul>"), 2);
    EXPECT_EQ(shallow.find(">Gone</a>"), std::string::npos);
    EXPECT_NE(shallow.find("class=\"address\""), std::string::npos);
}

// Only the two pages with status 200 get a loc. b, with status 404, is left out entirely.
TEST_F(XslMapTransformTest, SearchEngineSitemapListsTheGoodPagesOfTheSite) {
    const std::string xml = Transform(Ours("Search Engine Sitemap.xsl"));
    CXmlDoc doc;
    ASSERT_NO_THROW(doc.LoadXml(xml));
    // The first xmlns attribute in the output must be the sitemaps namespace, so the root carries
    // it as its default namespace.
    EXPECT_EQ(xml.find("xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\""),
              xml.find("xmlns="));
    EXPECT_EQ(Count(xml, "<loc>"), 2) << xml;
    EXPECT_NE(xml.find("<loc>http://x.test/a.htm?x=1&amp;y=2</loc>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("b.htm"), std::string::npos) << "a page that is not found";
}

TEST_F(XslMapTransformTest, PageTableShowsStatusTitleAndType) {
    const std::string html = Transform(Ours("Page Table.xsl"));
    EXPECT_NE(html.find("<td>404</td>"), std::string::npos) << html;
    EXPECT_NE(html.find("<tr class=\"problem\">"), std::string::npos);
    EXPECT_NE(html.find("<td>Page A</td>"), std::string::npos);
    EXPECT_NE(html.find("<th>Type</th>"), std::string::npos);
    EXPECT_EQ(html.find("<th>Links in</th>"), std::string::npos);
}

// Three pages in two columns make two rows (2 + 1), with one "page" cell per page.
TEST_F(XslMapTransformTest, ThumbnailGalleryRowsThePictures) {
    const std::string html = Transform(Ours("Thumbnail Gallery.xsl"), [](XmlMapParams& params) {
        for (CXmlMapParam& p : params)
            if (p.name == "columns")
                p.value = 2;
    });
    EXPECT_EQ(Count(html, "<tr>"), 2) << html;
    EXPECT_EQ(Count(html, "class=\"page\""), 3);
    EXPECT_NE(html.find("src=\"thumbnails/" + home->GetPictureFileName() + "\""),
              std::string::npos);
}

// Each mark holds a single quote, a double quote, or both. No single XPath 1.0 string literal can
// hold both, so the value must reach $mapMark unchanged as a string.
TEST_F(XslMapTransformTest, AMapMarkWithAnyQuotesIsPassedAsItIs) {
    for (const std::string mark : {"o'brien.gif", "say \"hi\".gif", "it's \"both\".gif"}) {
        const std::string html = Transform(
            WriteSheet(Sheet("", "<xsl:param name='mapMark' select=\"''\"/>"
                                 "<xsl:template match='/'><m><xsl:value-of select='$mapMark'/>"
                                 "</m></xsl:template>")),
            {}, mark);
        CXmlDoc doc;
        doc.LoadXml(html);
        EXPECT_EQ(doc.GetText("/m"), mark);
    }
}

TEST_F(XslMapTransformTest, AStylesheetCannotReadWriteOrReachTheNetwork) {
    LoopbackServer server;
    server.On("/", LoopbackReply{200, "text/xml", {}, "<secret>net</secret>"});
    // The outside file sits in the parent of the temporary folder, named with the process id so
    // parallel runs do not share it.
    const std::string outside = (std::filesystem::path(dir.Path()).parent_path() /
                                 ("outside-" + std::to_string(::getpid()) + ".xml"))
                                    .string();
    { std::ofstream(outside) << "<secret>file</secret>"; }
    // The value a stylesheet reads through document(), or nothing when the
    // read fails the transform.
    const auto read = [&](const std::string& uri, const std::string& expr) -> std::string {
        // Returns the transform output, or "" when the transform throws CXslTransformError.
        try {
            return Transform(WriteSheet(
                Sheet("", "<xsl:template match='/'><r><xsl:value-of select=\"document('" + uri +
                              "')" + expr + "\"/></r></xsl:template>")));
        } catch (const CXslTransformError&) {
            return {};
        }
    };
    EXPECT_EQ(read(outside, "").find("file"), std::string::npos);
    EXPECT_EQ(read(server.Url("/"), "").find("net"), std::string::npos);
    std::filesystem::remove(outside);
    // document() on the loopback URL must not have produced any request.
    EXPECT_EQ(server.RequestCount("/"), 0u);
    EXPECT_NE(read("", "/*/@version").find("<r>1.0</r>"), std::string::npos)
        << "the stylesheet may read itself";

    const std::string written = dir.File("written.txt");
    // An exsl:document element writing to a file must fail the whole transform and leave no file
    // behind.
    EXPECT_THROW(Transform(WriteSheet(
                     "<xsl:stylesheet version='1.0' "
                     "xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
                     "xmlns:exsl='http://exslt.org/common' extension-element-prefixes='exsl'>"
                     "<xsl:template match='/'><exsl:document href='" +
                     written + "'><x/></exsl:document></xsl:template></xsl:stylesheet>")),
                 CXslTransformError);
    EXPECT_FALSE(std::filesystem::exists(written));
}

// An msxsl:script block with a function called from XPath must be rejected as a transform error,
// not run.
TEST_F(XslMapTransformTest, ScriptBlocksFailAsABadStylesheet) {
    EXPECT_THROW(
        Transform(WriteSheet(
            "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
            "xmlns:msxsl='urn:schemas-microsoft-com:xslt' xmlns:user='urn:user'>"
            "<msxsl:script language='JScript' implements-prefix='user'>"
            "function f() { return 1; }</msxsl:script>"
            "<xsl:template match='/'><r><xsl:value-of select='user:f()'/></r></xsl:template>"
            "</xsl:stylesheet>")),
        CXslTransformError);
}

} // namespace
