/*
 * Tests the tree-style site map: the frameset page it saves, whose script holds one TreeRow per
 * page, the tree page that calls back into that script, the icon pictures it copies, the stored
 * expansion depth, the icons chosen for each row, page rectangles, and its printed and previewed
 * drawing. Script behaviour is checked without a browser: TreeScript cuts the script out of the
 * saved frameset and runs it in a QJSEngine whose fake tree frame records everything written into
 * it. The TreeMapTest fixture holds a TextMapWorld, whose model has a home page with two children,
 * one of which has a child of its own, and makes tree maps of it with a chosen expansion depth.
 */
#include "maps/TreeMap.h"

#include "foundation/ProductInfo.h"
#include "maps/MapSaveFlags.h"
#include "maps/MapStyleId.h"
#include "maps/PrintInfo.h"
#include "maps/TreeMapScript.h"
#include "maps/TreeMapStyle.h"
#include "platform/gfx/Dc.h"
#include "platform/gfx/Palette.h"
#include "support/GuiApplication.h"
#include "support/TextMapWorld.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJSEngine>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Runs a frameset page's script with a tree frame that records what is
// written into it.
class TreeScript {
public:
    // Before the frameset's script runs, the engine gets the globals that script touches: a
    // navigator with a user agent, and a window whose tree frame appends each document.write to
    // the global written and keeps a location the click test reads back.
    explicit TreeScript(const std::string& frameset) {
        EnsureGuiApplication(); // the engine needs an application object
        m_engine = std::make_unique<QJSEngine>();
        const std::string open = "<script type=\"text/javascript\">\n<!--\n";
        // begin points just past the opening marker line, so the engine never sees the HTML
        // comment opener.
        const std::size_t begin = frameset.find(open) + open.size();
        // end is where the closing comment marker starts, so substr(begin, end - begin) below
        // holds only the script body.
        const std::size_t end = frameset.find("//-->\n</script>");
        Run("var navigator = { userAgent: 'Mozilla/5.0 (X11; Linux x86_64)' };"
            "var written = '';"
            "var window = { frames: { tree: { document: { write: function(t) { written += t; } },"
            "  location: { href: 'file:///m/map1.htm' } } } };");
        // This defines the frameset's own globals (g_rows, TreeRow, RebuildDoc, ClickRow), which
        // later Run calls use.
        Run(frameset.substr(begin, end - begin));
    }
    // The rows the tree frame gets when its page loads.
    std::string Rebuild() {
        // written is cleared first so each call returns only this rebuild's rows; RebuildDoc is
        // what the tree page calls through parent.RebuildDoc when it loads.
        Run("written = ''; RebuildDoc();");
        return Run("written");
    }
    // Every call runs in the same engine, so state such as an opened branch carries over to the
    // next Rebuild; a script error fails the test, and the value comes back as text, e.g. "false"
    // from ClickRow(1).
    std::string Run(const std::string& code) {
        const QJSValue value = m_engine->evaluate(QString::fromStdString(code));
        EXPECT_FALSE(value.isError()) << value.toString().toStdString();
        return value.toString().toStdString();
    }

private:
    // Each TreeScript has its own engine, so every test starts from the script's initial state.
    std::unique_ptr<QJSEngine> m_engine;
};

class TreeMapTest : public ::testing::Test {
protected:
    // The depth sets how many levels start open; with 1, the home page and its children show and
    // the grandchild stays closed.
    std::unique_ptr<CSiteMap> NewTree(int expansionDepth) {
        std::unique_ptr<CSiteMap> map = world.NewTextMap(kStyleTreeMap);
        static_cast<CTreeMapStyle*>(map->GetStyle())->expansionDepth = expansionDepth;
        return map;
    }

    TextMapWorld world;
};

// The header is compared up to var g_rows. The & in the title is written as &#38;, and g_numRows
// is 4 while g_rows runs to index 4, where a null row ends the list. Labels escape quotes and
// angle brackets as character references, while addresses are percent-encoded.
TEST_F(TreeMapTest, WritesTheFramesetWithItsRowsAndTheTreePage) {
    std::unique_ptr<CSiteMap> map = NewTree(2);
    map->GetStyle()->showWhatsNew = 1;
    // 2^62 is a far-future modification time; with showWhatsNew set, a.htm's row ends in 1 instead
    // of 0 and the frameset names map-new.png, which is saved next to it.
    world.model.Find("http://x.test/a.htm")->GetHeaders().lastModified = uint64_t(1) << 62;
    world.home->SetDisplayTitle("Shop & Co");
    const std::string frameset = world.SavePage(*map);

    const std::string product = GetProductTitle();
    EXPECT_EQ(frameset.substr(0, frameset.find("var g_rows")),
              "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\" "
              "\"http://www.w3.org/TR/html4/frameset.dtd\">\n<html lang='en'>\n<!-- " +
                  product +
                  " -->\n<head>\n<title>Shop &#38; Co Site Map</title>\n<meta "
                  "name=\"description\" content=\"Shop &#38; Co site map automatically generated "
                  "by Zelvaro\">\n<meta name=\"GENERATOR\" content=\"" +
                  product +
                  "\">\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n"
                  "<script type=\"text/javascript\">\n<!--\nvar g_numRows = 4\nvar g_expDepth = "
                  "2\n");
    // The rows are everything after the shared script text, which is compared exactly only up to
    // var g_rows.
    const std::string rows = frameset.substr(frameset.find(kTreeMapScript) + kTreeMapScript.size());
    EXPECT_EQ(rows,
              "g_rows[0] = new TreeRow(\"http://x.test/\",\"http://x.test/\",0,0);\n"
              "g_rows[1] = new TreeRow(\"http://x.test/a.htm\",\"http://x.test/a.htm\",1,1);\n"
              "g_rows[2] = new TreeRow(\"http://x.test/b&#39;s &#60;page&#62;.htm\","
              "\"http://x.test/b%27s%20%3Cpage%3E.htm\",2,0);\n"
              "g_rows[3] = new TreeRow(\"http://x.test/\xC3\xA9t\xC3\xA9.htm\","
              "\"http://x.test/%C3%A9t%C3%A9.htm\",1,0);\n"
              "g_rows[4] = new TreeRow( null, null, 0, 0 );\n\nvar g_new = 'map-new.png';\n"
              "//-->\n</script>\n</head>\n<frameset id='sitemap' title='Site Map' cols='100%,*' "
              "rows='100%,*'>\n<frame title='Site Map' name='tree' src='map1.htm'>\n<noframes>\n"
              "This map requires a browser that supports frames.<noscript>\nThis map requires a "
              "browser that supports JavaScript.</noscript>\n</noframes>\n</frameset>\n</html>");
    // The tree page calls back into the frameset only when it is loaded as the frame named tree.
    EXPECT_EQ(ReadText(world.dir.File("map1.htm")),
              "A<span \nstyle='font-size:10pt; font-family: DejaVu Serif;'><script "
              "type=\"text/javascript\">\n<!--\nif (self.name == 'tree')\nparent.RebuildDoc();\n"
              "//-->\n</script>\n</span>B");
    EXPECT_TRUE(fs::exists(world.dir.File("map-new.png")));
}

// Depth 1 hides the grandchild, and a.htm, row 1, gets a closed icon whose link calls ClickRow(1);
// after the click, a rebuild shows the open icon and the grandchild drawn with join icons.
TEST_F(TreeMapTest, TheScriptShowsOpenLevelsAndOpensABranchOnClick) {
    std::unique_ptr<CSiteMap> map = NewTree(1);
    TreeScript script(world.SavePage(*map));
    std::string rows = script.Rebuild();
    EXPECT_NE(rows.find(">http://x.test/a.htm</a>"), std::string::npos) << rows;
    EXPECT_EQ(rows.find("page&#62;.htm</a>"), std::string::npos) << rows;
    EXPECT_NE(
        rows.find("<a href=\"#\" onClick=\"return parent.ClickRow(1)\" name=\"1\"><img "
                  "width=18 height=18 align=top border=0 vspace=0 src=\"win/closed.gif\"></a>"),
        std::string::npos)
        << rows;

    // ClickRow returns false, so the onClick handler stops the browser from following href "#";
    // the tree frame's location still points to map1.htm.
    EXPECT_EQ(script.Run("ClickRow(1)"), "false");
    EXPECT_EQ(script.Run("window.frames.tree.location.href"), "file:///m/map1.htm");
    rows = script.Rebuild();
    EXPECT_NE(rows.find("src=\"win/open.gif\"></a>"), std::string::npos) << rows;
    // The grandchild, last of its branch, after a vertical line.
    EXPECT_NE(rows.find("src=\"win/join1.gif\"><img width=18 height=18 align=top border=0 "
                        "vspace=0 src=\"win/join2.gif\"><img width=18 height=18 align=top border=0 "
                        "vspace=0 src=\"win/iedoc.gif\"><a href=\"http://x.test/b%27s%20%3Cpage"
                        "%3E.htm\" target=\"_top\">http://x.test/b&#39;s &#60;page&#62;.htm</a> "
                        "<br>\n"),
              std::string::npos)
        << rows;
}

// b gets a chain of two more levels below it, all hidden at depth 1; the following page at level 1
// must still get a row after the closed branch.
TEST_F(TreeMapTest, AClosedDeepLastBranchEndsAtTheClosingRow) {
    CPage* b = world.model.Find("http://x.test/b's <page>.htm");
    CPage* deep = world.model.Link(b, "http://x.test/deep.htm");
    world.model.Link(deep, "http://x.test/deeper.htm");
    // The tree is rebuilt so the newly linked pages are part of what the map writes.
    world.RebuildTree();
    std::unique_ptr<CSiteMap> map = NewTree(1);
    TreeScript script(world.SavePage(*map));
    const std::string rows = script.Rebuild();
    EXPECT_EQ(rows.find("deep.htm"), std::string::npos) << rows;
    EXPECT_NE(rows.find("\xC3\xA9t\xC3\xA9.htm</a>"), std::string::npos) << rows;
}

// titleStyle 1 labels rows with page titles. The backslash must survive the script's string
// escaping, and the quote and the closing script tag reach the rows as character references, so a
// title cannot end the frameset's script.
TEST_F(TreeMapTest, LabelsWithBackslashesAndQuotesRenderLiterally) {
    std::unique_ptr<CSiteMap> map = NewTree(3);
    map->GetStyle()->titleStyle = 1;
    world.home->SetTitle("C:\\");
    world.model.Find("http://x.test/a.htm")->SetTitle("say \"hi\"\xE2\x80\xA8</script>");
    TreeScript script(world.SavePage(*map));
    const std::string rows = script.Rebuild();
    EXPECT_NE(rows.find(">C:\\</a>"), std::string::npos) << rows;
    EXPECT_NE(rows.find(">say &#34;hi&#34;\xE2\x80\xA8&#60;/script&#62;</a>"), std::string::npos)
        << rows;
}

// With 3000 pages, the last real row is index 2999 and the null row sits at index 3000.
TEST_F(TreeMapTest, AWideTreeHasARowForEveryPage) {
    world.GrowTo(3000);
    world.RebuildTree();
    std::unique_ptr<CSiteMap> map = NewTree(2);
    const std::string frameset = world.SavePage(*map);
    EXPECT_NE(frameset.find("var g_numRows = 3000\n"), std::string::npos);
    EXPECT_NE(frameset.find("g_rows[2999] = new TreeRow(\"http://x.test/p"), std::string::npos);
    EXPECT_NE(frameset.find("g_rows[3000] = new TreeRow( null, null, 0, 0 );"), std::string::npos);
}

// kSavePages alone creates no icon folder; adding kSavePictures fills both win and mac with the
// same six pictures.
TEST_F(TreeMapTest, PicturesAreCopiedOnlyWhenAsked) {
    std::unique_ptr<CSiteMap> map = NewTree(2);
    map->Save(world.dir.File("bare.site"), kSavePages, 0);
    EXPECT_FALSE(fs::exists(world.dir.File("win")));
    EXPECT_FALSE(fs::exists(world.dir.File("mac")));

    map->Save(world.dir.File("full.site"), kSavePages | kSavePictures, 0);
    for (const char* folder : {"win/", "mac/"})
        for (const char* name :
             {"join1.gif", "join2.gif", "join3.gif", "open.gif", "closed.gif", "iedoc.gif"})
            EXPECT_TRUE(fs::is_regular_file(world.dir.File(std::string(folder) + name)))
                << folder << name;
}

// The depth survives a save and reopen of the site file, and Clone copies it too.
TEST_F(TreeMapTest, TheExpansionDepthIsStoredFromVersionFive) {
    std::unique_ptr<CSiteMap> map = NewTree(7);
    const std::string path = world.dir.File("tree.site");
    map->Save(path, kSaveSiteFile, 0);
    CSiteMap* opened = CSiteMap::Open(path);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(static_cast<CTreeMapStyle*>(opened->GetStyle())->expansionDepth, 7);
    const std::unique_ptr<CMapStyle> clone = opened->GetStyle()->Clone();
    EXPECT_EQ(static_cast<CTreeMapStyle&>(*clone).expansionDepth, 7);
}

// The tree style as stored before it kept its expansion depth.
class CTreeMapStyleV4 : public CTreeMapStyle {
public:
    // Reporting version 4 makes the saved file look like one from before the depth was stored.
    uint16_t GetVersion() const override { return 4; }
    // Only the base style's fields are written, so the file holds no depth.
    void Write(CObjOStream& out) const override { CMapStyle::Write(out); }
};

// The style was given depth 9 but is saved without it, so the reopened style holds 2.
TEST_F(TreeMapTest, AStyleStoredBeforeVersionFiveOpensWithTheDefaultDepth) {
    auto style = std::make_unique<CTreeMapStyleV4>();
    style->SetTemplatePath(world.templatePath);
    style->expansionDepth = 9;
    CTreeMap map(std::move(style));
    map.Create();
    const std::string path = world.dir.File("old.site");
    map.Save(path, kSaveSiteFile, 0);
    CSiteMap* opened = CSiteMap::Open(path);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(static_cast<CTreeMapStyle*>(opened->GetStyle())->expansionDepth, 2);
}

// The levels 0,1,2,3,2,1,1 give each row level + 1 icons that end in kTreePage. A row followed by
// a deeper row gets an open icon (near at level 1, deep below a line), a row with no later sibling
// gets kTreeLast, row 5 is followed by a sibling and gets kTreeSibling, and each level still open
// above a row gets kTreeLine.
TEST(TreeRowIcons, ABranchOpensWhenTheNextRowIsDeeperAndEndsWhenItIsNot) {
    std::vector<TocMapEntry> entries;
    for (const int level : {0, 1, 2, 3, 2, 1, 1})
        entries.push_back({nullptr, level});
    const std::vector<std::vector<int>> expected = {
        {kTreePage},
        {kTreeOpenNear, kTreePage},
        {kTreeLine, kTreeOpenDeep, kTreePage},
        {kTreeLine, kTreeLine, kTreeLast, kTreePage},
        {kTreeLine, kTreeLast, kTreePage},
        {kTreeSibling, kTreePage},
        {kTreeLast, kTreePage}, // no row after the last one
    };
    for (std::size_t i = 0; i < entries.size(); ++i)
        EXPECT_EQ(GetTreeRowIcons(entries, i), expected[i]) << i;
    // An index one past the end yields no icons.
    EXPECT_TRUE(GetTreeRowIcons(entries, entries.size()).empty());
}

// Whether any pixel of rows top..bottom differs from the background.
bool HasInk(const QImage& image, int top, int bottom, QRgb background) {
    // Alpha is masked off on both sides, and rows past the image's height are not read.
    for (int y = top; y < bottom && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF))
                return true;
    return false;
}

// At 72 dpi a 600-dot page holds 60 rows, so a row is 10 dots and all 4 rows fit on page 1. At 600
// dpi a 100-dot page holds 1 row, which gives 4 pages, and a page 0 dots high still gets 1 row per
// page.
TEST_F(TreeMapTest, PrintedPagesHoldWholeTenPointRowsAtAnyResolution) {
    EnsureGuiApplication();
    std::unique_ptr<CSiteMap> map = NewTree(2);
    const struct {
        int dpi, height, lines, pages;
    } cases[] = {
        {72, 600, 60, 1}, {300, 600, 15, 1}, {600, 100, 1, 4}, {50, 35, 3, 2}, {72, 0, 1, 4},
    };
    for (const auto& c : cases) {
        QImage image(10, 10, QImage::Format_RGB32);
        gfx::Dc dc(image, c.dpi);
        CPrintInfo info;
        // PreparePages sets info.maxPage and the map's lines per page for this page rectangle.
        map->PreparePages(info, dc, {0, 0, 500, c.height});
        EXPECT_EQ(static_cast<CTreeMap&>(*map).GetLinesPerPage(), c.lines)
            << c.dpi << " " << c.height;
        EXPECT_EQ(info.maxPage, c.pages) << c.dpi << " " << c.height;
    }
}

// At 144 dpi a 10-point row is 20 dots, so the 60-dot page holds 3 rows. All 4 rows are printed
// although the depth is 1, so page 2 holds only the grandchild's row.
TEST_F(TreeMapTest, PrintingDrawsThePageRowsInBlueAndThePreviewOnlyTheOpenLevels) {
    EnsureGuiApplication();
    std::unique_ptr<CSiteMap> map = NewTree(1);
    QImage sheet(300, 100, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        gfx::Dc dc(sheet, 144); // two dots a point
        CPrintInfo info;
        map->PreparePages(info, dc, {0, 0, 300, 60});
        // Pages are numbered from 1, so 2 is the second page.
        map->PrintPage(2, dc, {0, 0, 300, 60});
    }
    // Page 2 holds the last row only, 20 dots high.
    EXPECT_TRUE(HasInk(sheet, 0, 20, 0xFFFFFF));
    // Nothing is drawn below the single row.
    EXPECT_FALSE(HasInk(sheet, 20, 100, 0xFFFFFF));
    // Printed page rows are drawn in pure blue, so at least one pixel of the row must match it
    // exactly.
    bool blue = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 300; ++x)
            blue = blue || sheet.pixel(x, y) == qRgb(0, 0, 255);
    EXPECT_TRUE(blue);

    QImage preview(300, 100, QImage::Format_RGB32);
    {
        // The preview is drawn at the Dc's default resolution, not at a printer's.
        gfx::Dc dc(preview);
        map->DrawPreview(dc, {0, 0, 300, 100});
    }
    // The preview paints its own background in the system window colour, unlike the printed sheet,
    // which the test filled white.
    const gfx::Rgb window = gfx::GetSysColors().window;
    const QRgb background = qRgb(window.r, window.g, window.b);
    // Home page and its two children; the grandchild stays closed.
    EXPECT_TRUE(HasInk(preview, 30, 40, background));
    EXPECT_FALSE(HasInk(preview, 40, 100, background));
}

} // namespace

// Rows are drawn 20 high and characters 8 wide. The home page's 14-character address starts at x
// 20, so its rectangle is {20, 0, 132, 20}. a.htm's 19-character address, one level deeper, starts
// at 40 on the second row, which gives {40, 20, 192, 40}.
TEST_F(TreeMapTest, APagesRectangleIsItsRowAsTheBrowserShowsTheTree) {
    std::unique_ptr<CSiteMap> map = NewTree(1);
    // Rows 20 high, 20 a level after the first 20, characters 8 wide.
    EXPECT_EQ(map->GetPageRect(*world.home), (gfx::Rect{20, 0, 20 + 14 * 8, 20}));
    const CPage& a = *world.model.Find("http://x.test/a.htm");
    EXPECT_EQ(map->GetPageRect(a), (gfx::Rect{40, 20, 40 + 19 * 8, 40}));
    // A page linked after the map was made has no row, so its rectangle is empty.
    world.model.Link(world.home, "http://x.test/unlisted.htm");
    EXPECT_EQ(map->GetPageRect(*world.model.Find("http://x.test/unlisted.htm")), gfx::Rect{});
}
