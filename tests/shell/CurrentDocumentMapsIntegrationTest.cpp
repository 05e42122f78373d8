// The document's maps over the program's own global objects: a crawl of a
// local site ends with a current map of the default style, the save writes
// the site file with the map's page and picture beside it, the file opens
// again, and an update keeps the map's style and thumbnails folder.
#include "harness/TempDir.h"
#include "maps/SiteMap.h"
#include "maps/SiteMaps.h"
#include "site/model/Site.h"
#include "site/model/Web.h"
#include "support/ProgramWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

int StyleOf(const CSiteMap* map) { return map ? map->GetStyle()->GetStyleId() : -1; }

// Every file under folder by its path there, with its bytes.
std::map<std::string, std::string> FilesUnder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(folder, error))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadFileBytes(entry.path());
    return files;
}

// What the program said last, for a failure's message.
std::string LastBox(const ProgramWorld& world) {
    const auto boxes = world.host.Boxes();
    return boxes.empty() ? std::string() : boxes.back().text;
}

TEST(CurrentDocumentMapsTest, ACrawledMapSavesOpensAndUpdates) {
    TempDir home;
    ProgramWorld world(home.Path());
    const std::string start = "file://" + WriteFixtureSite(home.Path() / "site");

    ASSERT_TRUE(world.doc.Build(&start, kCrawlNewMap)) << LastBox(world);
    const int style = StyleOf(g_theSiteMap.Get());
    EXPECT_EQ(style, static_cast<int>(world.globals.Prefs().DefaultStyle));
    EXPECT_TRUE(fs::exists(world.maps.GetMapPagePath())) << world.maps.GetMapPagePath();
    EXPECT_EQ(g_theWeb->CountPages(), 3);

    const std::string site = home.File("shop.site");
    ASSERT_TRUE(world.doc.OnSaveDocument(site));
    const fs::path mapFolder = home.Path() / "shop";
    EXPECT_TRUE(fs::is_regular_file(site));
    EXPECT_EQ(world.maps.GetMapPagePath(), (mapFolder / "map.htm").string());
    EXPECT_TRUE(fs::is_regular_file(mapFolder / "map.htm"));
    EXPECT_TRUE(fs::is_regular_file(mapFolder / "map.png"));
    EXPECT_EQ(world.maps.GetSiteFilePath(), site);
    const std::string saved = ReadFileBytes(site);

    ASSERT_TRUE(world.doc.OnOpenDocument(site));
    const CSiteMap* opened = g_theSiteMap.Get();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(StyleOf(opened), style);
    EXPECT_EQ(g_theWeb->CountPages(), 3);
    EXPECT_EQ(world.maps.GetMapPagePath(), (mapFolder / "map.htm").string());
    EXPECT_EQ(ReadFileBytes(site), saved) << "opening changes nothing on disk";
    const std::string thumbnails = opened->GetThumbnailsFolder();

    ASSERT_TRUE(world.doc.Update(kCrawlUpdate));
    const CSiteMap* updated = g_theSiteMap.Get();
    ASSERT_NE(updated, nullptr);
    EXPECT_EQ(StyleOf(updated), style);
    EXPECT_EQ(updated->GetThumbnailsFolder(), thumbnails);
    EXPECT_EQ(g_theWeb->CountPages(), 3);
    EXPECT_EQ(LastBox(world), "");

    // A document opened from a file is called by it, not "Untitled".
    CMapDoc opener(world.maps, nullptr);
    ASSERT_TRUE(opener.OnOpenDocument(site));
    EXPECT_EQ(opener.GetTitle(), "shop");
}

// A new walk frees the pages the current map draws: when it fails, no map
// is left pointing at them, and a later save has nothing to write.
TEST(CurrentDocumentMapsTest, AFailedNewCrawlLeavesNoCurrentMap) {
    TempDir home;
    ProgramWorld world(home.Path());
    const std::string start = "file://" + WriteFixtureSite(home.Path() / "site");
    ASSERT_TRUE(world.doc.Build(&start, kCrawlNewMap));
    ASSERT_NE(g_theSiteMap.Get(), nullptr);

    const std::string missing = "file://" + (home.Path() / "site" / "gone.htm").string();
    EXPECT_FALSE(world.doc.Build(&missing, kCrawlNewMap));
    EXPECT_EQ(g_theSiteMap.Get(), nullptr);
    EXPECT_FALSE(world.doc.OnSaveDocument(home.File("after.site")));
    EXPECT_FALSE(fs::exists(home.File("after.site")));
}

// A run no one watches saves the map it makes and shows it nowhere: its
// display copy writes no site file and no picture, opening a file whose map
// pages are gone makes no copy, and what it saves is what a run with a window
// saves.
TEST(CurrentDocumentMapsTest, AnUnattendedUpdateWritesItsSiteFileAndPicturesOnlyWhereItSaves) {
    TempDir home;
    ProgramWorld world(home.Path());
    const std::string start = "file://" + WriteFixtureSite(home.Path() / "site");
    const std::string site = home.File("shop.site");
    ASSERT_TRUE(world.MakeSiteFile(start, site)) << LastBox(world);
    const fs::path mapFolder = home.Path() / "shop";
    const fs::path copies = world.globals.Prefs().GetTempFolder() + "Zelvaro";
    const auto update = [&] {
        fs::remove_all(mapFolder);
        ASSERT_TRUE(world.doc.OnOpenDocument(site)) << LastBox(world);
        ASSERT_TRUE(world.doc.Update(kCrawlUpdate)) << LastBox(world);
        ASSERT_TRUE(world.doc.OnSaveDocument(site)) << LastBox(world);
    };

    update();
    const std::string shownSite = ReadFileBytes(site);
    const auto shownMap = FilesUnder(mapFolder);
    ASSERT_TRUE(shownMap.contains("map.png"));

    world.host.automap = true;
    const auto before = FilesUnder(copies);
    update();
    for (const auto& [name, bytes] : FilesUnder(copies)) {
        if (before.contains(name))
            continue;
        EXPECT_EQ(fs::path(name).extension(), ".htm") << name;
    }
    EXPECT_EQ(ReadFileBytes(site), shownSite);
    EXPECT_EQ(FilesUnder(mapFolder), shownMap);
}

} // namespace
