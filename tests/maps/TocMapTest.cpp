/*
 * Tests CTocMap, which lists each visible page in tree order as one link, indented three &nbsp;
 * per level, with font sizes 10pt, 9pt and then 8pt for deeper levels. The fixture adds d.htm
 * below b's page so the sizes can be seen to stop at 8pt. Other tests cover the new-page icon
 * written beside the page, the escaping of font names and titles, template and folder errors,
 * registration of display copies for removal, the level limit, print pagination and page
 * rectangles.
 */
#include "maps/TocMap.h"

#include "foundation/Error.h"
#include "maps/MapSaveFlags.h"
#include "maps/MapStyleId.h"
#include "maps/PrintInfo.h"
#include "maps/TocMapStyle.h"
#include "platform/gfx/Dc.h"
#include "platform/gfx/Font.h"
#include "support/GuiApplication.h"
#include "support/PermissionsEnforced.h"
#include "support/TextMapWorld.h"

#include <gtest/gtest.h>

#include <QImage>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A modification time of 2^62 lies beyond any present clock value, so a.htm counts as new.
constexpr uint64_t kLongAfterNow = uint64_t(1) << 62;

class TocMapTest : public ::testing::Test {
protected:
    TocMapTest() {
        // A fourth level, to see the font stop shrinking.
        world.model.Link(world.model.Find("http://x.test/b's <page>.htm"), "http://x.test/d.htm");
        world.RebuildTree();
    }

    TextMapWorld world;
};

TEST_F(TocMapTest, WritesOneIndentedLinkPerPageInTreeOrder) {
    std::unique_ptr<CSiteMap> map = world.NewTextMap(kStyleTocMap);
    map->GetStyle()->showWhatsNew = 1;
    // With showWhatsNew set, the one new page gets an icon after its link, and map-new.png, 25 by
    // 16, is written in the output folder.
    world.model.Find("http://x.test/a.htm")->GetHeaders().lastModified = kLongAfterNow;

    const std::string page = world.SavePage(*map);

    const std::string font = "font-family: DejaVu Serif;'>";
    EXPECT_EQ(
        page,
        "A"
        "<a href=\"http://x.test/\" style='font-size:10pt; " +
            font +
            "http://x.test/</a><br>\n"
            "&nbsp;&nbsp;&nbsp;<a href=\"http://x.test/a.htm\" style='font-size:9pt; " +
            font +
            "http://x.test/a.htm</a><img width=25 height=16 src=\"map-new.png\"><br>\n"
            "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<a href=\"http://x.test/b%27s%20%3Cpage%3E.htm\" "
            "style='font-size:8pt; " +
            font +
            "http://x.test/b&#39;s &#60;page&#62;.htm</a><br>\n"
            "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<a href=\"http://x.test/d.htm\" "
            "style='font-size:8pt; " +
            font +
            "http://x.test/d.htm</a><br>\n"
            "&nbsp;&nbsp;&nbsp;<a href=\"http://x.test/%C3%A9t%C3%A9.htm\" style='font-size:9pt; " +
            font +
            "http://x.test/\xC3\xA9t\xC3\xA9.htm</a><br>\n"
            "B");
    // Reads the icon back from disk to check its size.
    const QImage icon(QString::fromStdString(world.dir.File("map-new.png")));
    EXPECT_EQ(icon.size(), QSize(25, 16));
}

TEST_F(TocMapTest, FontStyleBitsAddWeightAndSlant) {
    const struct {
        int style;
        std::string attribute;
    } cases[] = {
        {1, "style='font-size:10pt; font-weight: bold; font-family: DejaVu Serif;'"},
        {2, "style='font-size:10pt; font-style: italic; font-family: DejaVu Serif;'"},
        {3, "style='font-size:10pt; font-weight: bold; font-style: italic; font-family: DejaVu "
            "Serif;'"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CSiteMap> map = world.NewTextMap(kStyleTocMap);
        map->GetStyle()->mapFontStyle = c.style;
        EXPECT_NE(world.SavePage(*map).find(c.attribute), std::string::npos) << c.style;
    }
}

TEST_F(TocMapTest, WithoutNewPagesNoIconIsWritten) {
    std::unique_ptr<CSiteMap> map = world.NewTextMap(kStyleTocMap);
    map->GetStyle()->showWhatsNew = 1;
    // showWhatsNew is set but no page is new, so no img tag and no icon file are written.
    EXPECT_EQ(world.SavePage(*map).find("<img"), std::string::npos);
    EXPECT_FALSE(fs::exists(world.dir.File("map-new.png")));
}

TEST_F(TocMapTest, HostileFontNamesAndTitlesStayInsideTheirAttributeAndText) {
    std::unique_ptr<CSiteMap> map = world.NewTextMap(kStyleTocMap);
    // Quotes, angle brackets and semicolons are removed from the name, so it stays one value
    // inside the style attribute.
    map->GetStyle()->mapFontName = "x' onmouseover='alert(1)'><b;color:red";
    map->GetStyle()->titleStyle = 1;
    world.home->SetTitle("<script>&\"");
    // Created again so the entries take the changed title; titleStyle 1 makes the link text the
    // title, which is written as numeric entities.
    map->Create();
    const std::string page = world.SavePage(*map);
    EXPECT_NE(page.find("font-family: x onmouseover=alert(1)bcolor:red;'>"), std::string::npos);
    EXPECT_NE(page.find(">&#60;script&#62;&#38;&#34;"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
}

TEST_F(TocMapTest, ATemplateWithoutMarkerFailsAfterTheSiteFile) {
    std::unique_ptr<CSiteMap> map = world.NewTextMap(kStyleTocMap);
    map->GetStyle()->SetTemplatePath(world.dir.Write("bad.htm", "<html></html>"));
    const std::string path = world.dir.File("shop.site");
    try {
        map->Save(path, kSaveSiteFile | kSavePages, 0);
        ADD_FAILURE() << "saved with a template without marker";
    } catch (const CTemplateError& e) {
        EXPECT_EQ(e.GetCode(), static_cast<uint32_t>(ERR_TEMPLATE_SAVE));
    }
    // The site file is written before the template is checked, and the page never is.
    EXPECT_TRUE(fs::exists(path));
    EXPECT_FALSE(fs::exists(world.dir.File("shop.htm")));
}

TEST_F(TocMapTest, AnUnwritableFolderIsAWriteErrorNamingThePage) {
    const std::string folder = world.dir.File("locked");
    fs::create_directory(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    std::unique_ptr<CSiteMap> map = world.NewTextMap(kStyleTocMap);
    RunWithPermissionsEnforced([&] {
        try {
            // kSavePages alone writes only the page, so the write error names shop.htm.
            map->Save(folder + "/shop.site", kSavePages, 0);
            ADD_FAILURE() << "saved into a read-only folder";
        } catch (const CWriteError& e) {
            EXPECT_EQ(e.GetFileName(), folder + "/shop.htm");
        }
    });
}

TEST_F(TocMapTest, ADisplayCopyOutsideTheRunFolderIsRegisteredForRemoval) {
    std::unique_ptr<CSiteMap> map = world.NewTextMap(kStyleTocMap);
    map->Save(world.dir.File("copy.site"), kSavePages | kSaveTemporary, 0);
    // A temporary copy saved in the test folder registers its page, copy.htm, as the only file to
    // remove.
    EXPECT_EQ(world.maps.GetTempFiles(), std::vector<std::string>{world.dir.File("copy.htm")});
}

TEST_F(TocMapTest, ListsEveryVisiblePageBelowTheLevelLimit) {
    std::unique_ptr<CSiteMap> map = world.NewTextMap(kStyleTocMap);
    auto& toc = static_cast<CTocMap&>(*map);
    EXPECT_EQ(toc.GetLevelLimit(), 13);
    // Home, a.htm, b's page, d.htm and the fourth page of the world: five entries.
    EXPECT_EQ(toc.GetEntries().size(), 5u);
}

TEST_F(TocMapTest, ADeepChainIsListedToItsDeepestPage) {
    // Links stop at depth 12, below the level limit of 13.
    CPage* page = world.model.Find("http://x.test/a.htm");
    std::string last;
    for (int i = 0; i < 30; ++i) {
        const std::string url = "http://x.test/deep" + std::to_string(i) + ".htm";
        CPage* next = world.model.Link(page, url);
        // Link returns null once the chain can grow no deeper, which ends the loop; last keeps the
        // deepest page added.
        if (!next)
            break;
        page = next;
        last = url;
    }
    world.RebuildTree();
    std::unique_ptr<CSiteMap> map = world.NewTextMap(kStyleTocMap);
    int deepest = 0;
    for (const TocMapEntry& entry : static_cast<CTocMap&>(*map).GetEntries())
        deepest = std::max(deepest, entry.level);
    EXPECT_EQ(deepest, 12);
    EXPECT_NE(world.SavePage(*map).find(">" + last + "</a>"), std::string::npos) << last;
}

TEST_F(TocMapTest, NoMainSiteGivesAnEmptyList) {
    world.model.web.Clear();
    // After the model is cleared the map is built directly, without TextMapWorld's helper.
    CTocMap map(std::make_unique<CTocMapStyle>());
    map.Create();
    EXPECT_TRUE(map.GetEntries().empty());
}

TEST_F(TocMapTest, PrintedPagesHoldAsManyLinesAsTheMapFontFits) {
    // Font metrics need the GUI application.
    EnsureGuiApplication();
    world.GrowTo(250);
    world.RebuildTree();
    std::unique_ptr<CSiteMap> map = world.NewTextMap(kStyleTocMap);
    ASSERT_EQ(static_cast<CTocMap&>(*map).GetEntries().size(), 250u);
    QImage image(10, 10, QImage::Format_RGB32);
    gfx::Dc dc(image, 300);
    dc.SelectFont(gfx::MakeFont(map->GetStyle()->GetLogFont(300)));
    // One line of the map font at 300 dpi, measured as the height of "M".
    const int line = dc.TextExtent("M").height();
    ASSERT_GT(line, 0);

    const struct {
        int height, lines, pages;
    } cases[] = {{60 * line + line / 2, 60, 5}, {line - 1, 1, 250}, {0, 1, 250}};
    for (const auto& c : cases) {
        CPrintInfo info;
        map->PreparePages(info, dc, {0, 0, 1000, c.height});
        EXPECT_EQ(static_cast<CTocMap&>(*map).GetLinesPerPage(), c.lines) << c.height;
        EXPECT_EQ(info.maxPage, c.pages) << c.height;
    }
}

} // namespace

TEST_F(TocMapTest, APagesRectangleIsItsLineAsTheBrowserShowsTheList) {
    std::unique_ptr<CSiteMap> map = world.NewTextMap(kStyleTocMap);
    // The browser's default font size 3: lines 21 high, characters 9 wide,
    // 14 a level; labels are the pages' addresses.
    EXPECT_EQ(map->GetPageRect(*world.home), (gfx::Rect{-4, 0, -4 + 14 * 9, 21}));
    const CPage& a = *world.model.Find("http://x.test/a.htm");
    EXPECT_EQ(map->GetPageRect(a), (gfx::Rect{10, 21, 10 + 19 * 9, 42}));
    world.model.Link(world.home, "http://x.test/unlisted.htm");
    // The page is linked after the map was built, so it has no entry and gets an empty rectangle.
    EXPECT_EQ(map->GetPageRect(*world.model.Find("http://x.test/unlisted.htm")), gfx::Rect{});
}
