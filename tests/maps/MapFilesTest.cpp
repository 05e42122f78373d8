/*
 * Checks the path helpers that name a map's output files. Folder names come from the site file's
 * name: '#' and '%' become '_', and a bare file name resolves to ".". Sub-map pages and the
 * new-page icon take their names from the map page, with the extension set by the prefs'
 * MapExtension. SetMapPaths creates the map's folder only when asked to, and reports a folder it
 * cannot create as a CWriteError.
 */
#include "maps/MapFiles.h"

#include "foundation/Error.h"
#include "foundation/Prefs.h"
#include "harness/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The path functions read the global prefs; this makes a test instance the one installed as
// g_thePrefs.
struct PrefsWorld {
    CPrefs prefs{"map-files-test"};
    CGlobalInstall<CPrefs> install{g_thePrefs, prefs};
};

} // namespace

TEST(MapFiles, FoldersAreNamedAfterTheSiteFile) {
    struct Case {
        const char* path;
        bool withName;
        const char* folder;
    };
    // Without a name the folder is the file's own directory; with a name it is that directory plus
    // the file's stem.
    const Case cases[] = {
        {"/m/shop.site", false, "/m"},
        {"/m/shop.site", true, "/m/shop"},
        {"/m/a#b%c.d.site", true, "/m/a_b_c.d"},
        {"/shop.site", false, "/"},
        {"shop.site", false, "."},
        {"shop.site", true, "./shop"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFolderForPath(c.path, c.withName), c.folder) << c.path << " " << c.withName;
    EXPECT_EQ(GetThumbnailFolderForPath("/m/shop.site", true), "/m/shop/thumbnails/");
    EXPECT_EQ(GetThumbnailFolderForPath("/m/shop.htm", false), "/m/thumbnails/");
}

TEST(MapFiles, SubMapPagesAndTheNewIconAreNamedAfterTheMapPage) {
    PrefsWorld world;
    // The sub-map number goes before the extension. -1 gives the map page itself, and false gives
    // only the file name.
    EXPECT_EQ(GetSubMapPagePath("/m/Map1/map.htm", 1, true), "/m/Map1/map1.htm");
    EXPECT_EQ(GetSubMapPagePath("/m/Map1/map.htm", 12, false), "map12.htm");
    EXPECT_EQ(GetSubMapPagePath("/m/Map1/map.htm", -1, true), "/m/Map1/map.htm");
    // Only the last dot starts the extension, so "my.shop" stays whole.
    EXPECT_EQ(GetSubMapPagePath("/m/my.shop.htm", 3, true), "/m/my.shop3.htm");
    world.prefs.MapExtension = "html";
    EXPECT_EQ(GetSubMapPagePath("/m/shop.htm", 2, false), "shop2.html");

    EXPECT_EQ(GetNewIconPath("/m/shop.htm", true), "/m/shop-new.png");
    EXPECT_EQ(GetNewIconPath("/m/shop/map.htm", false), "map-new.png");
}

TEST(MapFiles, MapPathsPutThePageBesideTheFileOrInItsFolder) {
    PrefsWorld world;
    TempDir dir;
    const std::string base = dir.File("shop.site");

    // A path without ".site" gets it added, and the map page sits beside it; no folder is made.
    const MapPaths beside = SetMapPaths(dir.File("shop"), false);
    EXPECT_EQ(beside.basePath, base);
    EXPECT_EQ(beside.mapPagePath, dir.File("shop.htm"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("shop")));

    // With a folder, the map page is map.htm inside a new directory named after the site file.
    const MapPaths inFolder = SetMapPaths(base, true);
    EXPECT_EQ(inFolder.basePath, base);
    EXPECT_EQ(inFolder.mapPagePath, dir.File("shop") + "/map.htm");
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("shop")));

    const std::string file = dir.Write("file", "x");
    try {
        // A path whose parent is a plain file cannot hold a folder, so this must throw.
        SetMapPaths(file + "/shop.site", true);
        ADD_FAILURE() << "a folder inside a file";
    } catch (const CWriteError& e) {
        EXPECT_EQ(e.GetFileName(), file + "/shop");
        EXPECT_NE(e.GetCode(), 0u);
    }
}
