/*
 * Tests how CSiteMap displays and previews a map through the MapWorld fixture, which supplies
 * preferences, a browser that records what it shows, a host that collects message boxes, and the
 * list of temporary files. Each Display writes a numbered MapN.site and MapN/map.htm under the
 * Zelvaro temp folder and hands the page's file URL to the browser. Preview instead writes one
 * TmpPreview.htm and shows nothing. The tests also check that a template failure puts up one box
 * and escapes as a CError with code 0, that CleanupSiteMaps clears the current-map globals and
 * deletes only registered files, and that ShowInBrowser needs a page on disk.
 */
#include "maps/SiteMap.h"

#include "foundation/Error.h"
#include "platform/Url.h"
#include "support/MapWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class SiteMapDisplayTest : public ::testing::Test {
protected:
    // Folder where display copies are numbered; the tests append names after a "/".
    std::string Zelvaro() const { return world.prefs.GetTempFolder() + "Zelvaro"; }

    // A fresh world per test, which is why each test expects numbering to start again at Map1.
    MapWorld world;
};

TEST_F(SiteMapDisplayTest, EachDisplayIsANewNumberedCopyShownInThePane) {
    std::unique_ptr<CSiteMap> map = MapWorld::NewMap();
    map->Display(0, false);
    // The second call writes Map2, and the map's page and base paths move to this newest copy.
    map->Display(0, true);
    EXPECT_TRUE(fs::exists(Zelvaro() + "/Map1.site"));
    EXPECT_TRUE(fs::exists(Zelvaro() + "/Map1/map.htm"));
    EXPECT_TRUE(fs::exists(Zelvaro() + "/Map2.site"));
    EXPECT_EQ(map->GetMapPagePath(), Zelvaro() + "/Map2/map.htm");
    EXPECT_EQ(map->GetBasePath(), Zelvaro() + "/Map2.site");
    // Each display reaches the browser once, so the newest URL sits at index 1.
    ASSERT_EQ(world.browser.shown.size(), 2u);
    EXPECT_EQ(world.browser.shown[1], url::makeFileUrl(Zelvaro() + "/Map2/map.htm"));
    EXPECT_EQ(world.browser.lastFlags, 0x200);
    // A map that draws nothing prints nothing in particular.
    EXPECT_EQ(map->GetPageSetup().printArea, gfx::Rect{});
}

TEST_F(SiteMapDisplayTest, LargeWebsMayLeaveTheSiteFileOut) {
    std::unique_ptr<CSiteMap> map = MapWorld::NewMap();
    world.GrowTo(100);
    map->Display(CSiteMap::kDisplayLargeWebNoSiteFile, false);
    EXPECT_TRUE(fs::exists(Zelvaro() + "/Map1.site"));
    // At 100 pages the flag still wrote a site file; one page more and the web counts as large, so
    // only the page folder is written.
    world.GrowTo(101);
    map->Display(CSiteMap::kDisplayLargeWebNoSiteFile, false);
    EXPECT_FALSE(fs::exists(Zelvaro() + "/Map2.site"));
    EXPECT_TRUE(fs::exists(Zelvaro() + "/Map2/map.htm"));
    // Without the flag even a large web gets its site file, and numbering goes on to 3, counting
    // the copy that had no site file.
    map->Display(0, false);
    EXPECT_TRUE(fs::exists(Zelvaro() + "/Map3.site"));
}

TEST_F(SiteMapDisplayTest, ATemplateErrorIsToldOnceAndTheCommandEndsQuietly) {
    std::unique_ptr<CSiteMap> map = MapWorld::NewMap();
    TestMapSwitches::failTemplate = true;
    for (auto show :
         {+[](CSiteMap& m) { m.Display(0, false); }, +[](CSiteMap& m) { m.Preview(); }}) {
        // Counted before each command, so Display and Preview must each add exactly one box.
        const std::size_t boxes = world.model.host.Boxes().size();
        try {
            show(*map);
            ADD_FAILURE() << "no error";
        } catch (const CError& e) {
            // The escaping error carries code 0; the message itself went to the box counted below.
            EXPECT_EQ(e.GetCode(), 0u);
        }
        ASSERT_EQ(world.model.host.Boxes().size(), boxes + 1);
        EXPECT_NE(world.model.host.Boxes().back().text.find(map->GetStyle()->GetTemplatePath()),
                  std::string::npos);
    }
    // Neither failed command reached the browser.
    EXPECT_TRUE(world.browser.shown.empty());
}

TEST_F(SiteMapDisplayTest, PreviewsGoToOneTemporaryPage) {
    std::unique_ptr<CSiteMap> map = MapWorld::NewMap();
    const std::string page = map->Preview();
    EXPECT_EQ(page, Zelvaro() + "/TmpPreview.htm");
    EXPECT_TRUE(fs::exists(page));
    EXPECT_FALSE(fs::exists(Zelvaro() + "/TmpPreview.site"));
    EXPECT_TRUE(world.browser.shown.empty());
}

TEST_F(SiteMapDisplayTest, CleanupDeletesTheCurrentMapAndOnlyTheFilesItWrote) {
    std::unique_ptr<CSiteMap> owned = MapWorld::NewMap();
    CSiteMap* map = owned.get();
    SetCurrentSiteMap(std::move(owned));
    // Made current again, the map stays.
    SetCurrentSiteMap(std::unique_ptr<CSiteMap>(map));
    ASSERT_EQ(g_theSiteMap.Get(), map);
    map->Display(0, false);
    // Map1.gif is copied beside the display copy, but the map never wrote it, so it is not
    // registered and must survive cleanup.
    const std::string userFile = world.dir.Write("Map1.gif", "GIF89a");
    const std::string beside = Zelvaro() + "/Map1.gif";
    std::filesystem::copy_file(userFile, beside);
    EXPECT_FALSE(world.maps.GetTempFiles().empty());

    // Clears both global map holders, deletes every registered file and empties the list.
    CleanupSiteMaps();
    EXPECT_EQ(g_theSiteMap.Get(), nullptr);
    EXPECT_EQ(g_theCurrentMap.Get(), nullptr);
    EXPECT_FALSE(fs::exists(Zelvaro() + "/Map1.site"));
    EXPECT_FALSE(fs::exists(Zelvaro() + "/Map1/map.htm"));
    EXPECT_TRUE(fs::exists(beside));
    EXPECT_TRUE(world.maps.GetTempFiles().empty());
}

TEST_F(SiteMapDisplayTest, OnlyAnExistingPageIsShown) {
    std::unique_ptr<CSiteMap> map = MapWorld::NewMap();
    // A new map has no page on disk, so nothing is shown; browser.shown later holds only the URL
    // from the second call.
    EXPECT_FALSE(map->ShowInBrowser(0));
    map->SetPaths(world.dir.File("x.site"), world.dir.Write("x.htm", "<html>"));
    EXPECT_TRUE(map->ShowInBrowser(0x200));
    EXPECT_EQ(world.browser.shown,
              std::vector<std::string>{url::makeFileUrl(world.dir.File("x.htm"))});
}

} // namespace
