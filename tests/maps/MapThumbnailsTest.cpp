/*
 * Checks how map thumbnails are referenced in pages, moved or copied when a map is saved or
 * exported, and found again when a map is opened. ThumbnailWorld builds a three-page model whose
 * pictures are saved into the run's thumbnails folder. The tests then call GetThumbnailHref,
 * CopyThumbnails and PrepareThumbnailFolder on temporary folders and check both the files on disk
 * and each page's kept-in-map-folder flag. ThumbnailWorld installs its own prefs as g_thePrefs for
 * its lifetime, so the run's folder comes from those prefs. Each test builds a fresh world, so no
 * files or flags carry over between tests.
 */
#include "maps/MapThumbnails.h"

#include "foundation/EncodeUrlForHtml.h"
#include "foundation/Error.h"
#include "harness/TempDir.h"
#include "maps/MapSaveFlags.h"
#include "platform/Url.h"
#include "platform/gfx/Palette.h"
#include "support/ModelWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A model with the run's folders, and three pages with pictures in the
// run's thumbnails folder as a crawl leaves them.
struct ThumbnailWorld {
    ThumbnailWorld() {
        prefs.SetWriteBack(false);
        CPage* home = model.Start("http://x.test/");
        pages = {home, model.Link(home, "http://x.test/a.htm"),
                 model.Link(home, "http://x.test/b.htm")};
        for (CPage* page : pages) {
            // Each page gets a 60 x 44 single-colour canvas held in memory, and SaveThumbnail
            // writes it into the run's folder; the EXPECT makes a failed write show up in
            // whichever test built the world.
            page->SetPicture(gfx::NewCanvas(60, 44, {0x33, 0x66, 0x99}), PicState::Held);
            EXPECT_TRUE(model.web.SaveThumbnail(*page, RunFolder()));
        }
    }
    std::string RunFolder() const { return prefs.GetThumbnailsFolder(); }
    std::string File(int page) const { return pages[page]->GetPictureFileName(); }
    // With no pages this returns true, so a test that empties pages would pass trivially.
    bool AllKept() const {
        for (const CPage* page : pages)
            if (!page->IsKeptInMapFolder())
                return false;
        return true;
    }

    ModelWorld model;
    CPrefs prefs; // the run's folders
    // Declared after prefs, so prefs exists when it is installed, and the install is undone before
    // prefs is destroyed.
    CGlobalInstall<CPrefs> install{g_thePrefs, prefs};
    std::vector<CPage*> pages;
    TempDir dir;
};

bool Exists(const std::string& path) { return fs::exists(path); }

} // namespace

TEST(MapThumbnails, ReferencesPointWhereThePicturesLie) {
    ThumbnailWorld world;
    // The folder name holds an apostrophe, a space and a '#', which must survive both file URLs
    // and HTML escaping.
    const std::string mapFolder = world.dir.File("it's a map #1") + "/thumbnails/";
    struct Case {
        bool kept;
        int flags;
        std::string href;
    };
    // Kept pictures under kSavePages get the relative path, and unkept ones a file URL into the
    // run's folder. Under kSaveTemporary, kept pictures get a file URL into the map folder. With
    // kSaveExport set, the result is always the relative path.
    const Case cases[] = {
        {true, kSavePages, "thumbnails/7.gif"},
        {false, kSavePages, url::makeFileUrl(world.RunFolder() + "7.gif")},
        {true, kSaveTemporary, url::makeFileUrl(mapFolder + "7.gif")},
        {false, kSaveTemporary, url::makeFileUrl(world.RunFolder() + "7.gif")},
        {false, kSaveExport, "thumbnails/7.gif"},
        {true, kSaveExport | kSaveTemporary, "thumbnails/7.gif"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetThumbnailHref("7.gif", c.kept, mapFolder, c.flags), c.href)
            << c.kept << " " << c.flags;

    // As written into a page, the file URL still names the file.
    const std::string href =
        EncodeUrlForHtml(GetThumbnailHref("7.gif", true, mapFolder, kSaveTemporary), 0);
    // None of these characters may appear, or the href could end its HTML attribute early.
    EXPECT_EQ(href.find_first_of(" '\"<>"), std::string::npos) << href;
    EXPECT_EQ(url::filePath(href), mapFolder + "7.gif");
}

TEST(MapThumbnails, PicturesFollowTheMapThroughSaveSaveAgainAndSaveAs) {
    ThumbnailWorld world;
    std::string mapFolder;
    const std::string first = world.dir.File("a/shop.site");
    fs::create_directories(world.dir.File("a"));
    // mapFolder starts empty and CopyThumbnails sets it: a map file at a/shop.site gets the folder
    // a/shop/thumbnails/.
    CopyThumbnails(0x7F, mapFolder, first);
    EXPECT_EQ(mapFolder, world.dir.File("a/shop/thumbnails/"));
    EXPECT_TRUE(Exists(mapFolder + world.File(1)));
    EXPECT_FALSE(Exists(world.RunFolder() + world.File(1))) << "a first save moves";
    EXPECT_TRUE(world.AllKept());

    // A picture taken since: the next save to the same place moves only it.
    world.model.web.SaveThumbnail(*world.pages[2], world.RunFolder());
    world.pages[2]->SetKeptInMapFolder(false);
    CopyThumbnails(0x7F, mapFolder, first);
    EXPECT_EQ(mapFolder, world.dir.File("a/shop/thumbnails/"));
    EXPECT_TRUE(Exists(mapFolder + world.File(2)));
    EXPECT_TRUE(world.AllKept());

    // Save As elsewhere: the map's pictures are copied, the old folder stays.
    const std::string old = mapFolder;
    // Without kSaveFolderForm the folder lies beside the file: b/other.site gives b/thumbnails/
    // rather than b/other/thumbnails/.
    CopyThumbnails(0x7F & ~kSaveFolderForm, mapFolder, world.dir.File("b/other.site"));
    EXPECT_EQ(mapFolder, world.dir.File("b/thumbnails/"));
    for (int page = 0; page < 3; ++page) {
        EXPECT_TRUE(Exists(mapFolder + world.File(page))) << page;
        EXPECT_TRUE(Exists(old + world.File(page))) << page;
    }
}

TEST(MapThumbnails, AnExportCopiesBothFoldersAndLeavesTheMapAsItWas) {
    ThumbnailWorld world;
    std::string mapFolder;
    CopyThumbnails(0x7F, mapFolder, world.dir.File("shop.site"));
    world.model.web.SaveThumbnail(*world.pages[0], world.RunFolder());
    world.pages[0]->SetKeptInMapFolder(false);
    const std::string saved = mapFolder;

    // An export with these flags fills export/thumbnails/ from both the map folder and the run's
    // folder, copying rather than moving. It leaves mapFolder and page 0's unkept flag as they
    // were.
    CopyThumbnails(0x8423, mapFolder, world.dir.File("export/map.htm"));
    EXPECT_EQ(mapFolder, saved);
    EXPECT_FALSE(world.pages[0]->IsKeptInMapFolder());
    EXPECT_TRUE(Exists(world.RunFolder() + world.File(0))) << "copied, not moved";
    for (int page = 0; page < 3; ++page)
        EXPECT_TRUE(Exists(world.dir.File("export/thumbnails/") + world.File(page))) << page;

    const std::string file = world.dir.Write("file", "x");
    try {
        // The parent of the wanted folder is a regular file, so the folder cannot be made; the
        // thrown CWriteError names the thumbnails folder, and ADD_FAILURE only runs if nothing
        // throws.
        CopyThumbnails(0x7F, mapFolder, file + "/shop.site");
        ADD_FAILURE() << "a folder inside a file";
    } catch (const CWriteError& e) {
        EXPECT_EQ(e.GetFileName(), file + "/shop/thumbnails/");
    }
}

TEST(MapThumbnails, AnOpenedMapFindsOrMakesItsFolder) {
    {
        ThumbnailWorld world;
        const std::string folder = world.dir.File("shop/thumbnails/");
        PrepareThumbnailFolder(folder);
        for (int page = 0; page < 3; ++page)
            EXPECT_TRUE(Exists(folder + world.File(page))) << "a missing folder gets every picture";
        EXPECT_TRUE(world.AllKept());
    }
    // The folder holds page 1's file only, and every page's picture is cleared first. All pages
    // end up flagged as kept. Page 1 is only picked up from disk as OnDisk outside kModeAllSites.
    for (TraverseMode mode : {kModeMainSite, kModeAllSites}) {
        ThumbnailWorld world;
        world.model.web.SetTraverseMode(mode);
        const std::string folder = world.dir.File("shop/thumbnails/");
        fs::create_directories(folder);
        fs::copy_file(world.RunFolder() + world.File(1), folder + world.File(1));
        for (CPage* page : world.pages)
            page->SetPicture({}, PicState::None);
        PrepareThumbnailFolder(folder);
        EXPECT_TRUE(world.AllKept());
        EXPECT_EQ(world.pages[1]->GetPicState(),
                  mode == kModeAllSites ? PicState::None : PicState::OnDisk)
            << mode;
        EXPECT_EQ(world.pages[2]->GetPicState(), PicState::None) << "no file, no picture";
    }
    {
        // A folder that cannot be made (a read-only place): the pictures
        // stay reachable in the run's folder.
        ThumbnailWorld world;
        // Page 0's file is removed and "shop" is made a file, so the thumbnails folder cannot be
        // created. The test expects page 0's held picture to be back in the run's folder and the
        // page still unkept.
        fs::remove(world.RunFolder() + world.File(0));
        const std::string file = world.dir.Write("shop", "x");
        PrepareThumbnailFolder(file + "/thumbnails/");
        EXPECT_TRUE(Exists(world.RunFolder() + world.File(0)));
        EXPECT_FALSE(world.pages[0]->IsKeptInMapFolder());
    }
}
