// What the General tabs of a page and of the map read from the model, and
// what the shell writes back after OK.
#include "dialogs/FilePageModel.h"
#include "dialogs/SitePageModel.h"
#include "foundation/DateTime.h"
#include "harness/TempDir.h"
#include "platform/gfx/Palette.h"
#include "site/model/TreeWebStruct.h"
#include "support/ModelWorld.h"

#include <gtest/gtest.h>

namespace {

class PropertyModelsTest : public ::testing::Test {
protected:
    // Loading the bitmaps and page pictures gives the picture list its items. Home gets status 200
    // so that it counts as a page that answered.
    PropertyModelsTest() {
        world.prefs.SetWriteBack(false);
        runPrefs.SetWriteBack(false);
        world.web.LoadBitmaps();
        pictures.LoadPagePictures("");
        home = world.Start("http://x.test/");
        home->GetHeaders().status = 200;
    }
    // Called only after the links are made, so the tree holds them and child pages can be counted.
    void BuildTree() {
        world.web.SetWebStruct(std::make_unique<CTreeWebStruct>(&world.web));
        world.web.BuildTree();
    }

    ModelWorld world;
    CPrefs runPrefs; // the run's folders, where a chosen picture is saved
    // Members are built in declaration order. Each install therefore comes after the object it
    // refers to, and is destroyed before that object.
    CGlobalInstall<CPrefs> installRunPrefs{g_thePrefs, runPrefs};
    CPagePictures pictures;
    CGlobalInstall<CPagePictures> installPictures{g_pagePictures, pictures};
    CPage* home = nullptr;
};

TEST_F(PropertyModelsTest, ThePageTabShowsWhatThePageHolds) {
    CPage* a = world.Link(home, "a.htm");
    CPage* b = world.Link(home, "b.htm");
    world.Link(a, "a1.htm");
    world.Link(a, "a2.htm");
    BuildTree();
    a->GetHeaders().status = 301;
    a->SetTitle("Alpha");
    // The display title is 300 characters long; the tab gives back only the first 255.
    a->SetDisplayTitle(std::string(300, 'x'));
    a->SetFlag(kPageChanged, true);
    a->SetFlag(kPageShown, false);
    a->SetPictureIndexValue(2);
    // The expected dates below are formatted with "%c" from these same values, so the checks do
    // not depend on the locale or the time zone.
    a->GetHeaders().lastModified = UnixTimeToFileTime(1'000'000'000);
    a->GetHeaders().expires = UnixTimeToFileTime(2'000'000'000);
    b->GetHeaders().status = 404;
    b->GetHeaders().statusText.Assign("Not Found");

    // a holds status 301, yet its status reads "OK". b's 404 shows its own status text.
    const FilePageValues values = LoadFilePage(*a);
    EXPECT_EQ(values.edits.title, "Alpha");
    EXPECT_EQ(values.edits.shortTitle, std::string(255, 'x'));
    EXPECT_EQ(values.edits.url, "http://x.test/a.htm");
    EXPECT_FALSE(values.edits.shown);
    EXPECT_TRUE(values.edits.changed);
    EXPECT_EQ(values.edits.picture, 2);
    EXPECT_EQ(values.originalUrl, "a.htm") << "the address as written";
    EXPECT_EQ(values.status, "OK");
    EXPECT_EQ(values.modified, FormatTime("%c", a->GetHeaders().lastModified));
    EXPECT_EQ(values.expires, FormatTime("%c", a->GetHeaders().expires));
    // a1 and a2 are a's two children in the built tree.
    EXPECT_EQ(values.childPages, 2);
    EXPECT_EQ(values.pictures.items.size(), 5u) << "no own image to offer";
    EXPECT_EQ(values.pictures.current, 1);

    const FilePageValues failed = LoadFilePage(*b);
    EXPECT_EQ(failed.status, "Not Found");
    // b has no dates set, so it reads "Never" for expires and "No date available" for modified.
    EXPECT_EQ(failed.expires, "Never");
    EXPECT_EQ(failed.modified, "No date available");
    EXPECT_EQ(failed.childPages, 0);
    EXPECT_TRUE(failed.edits.shown);
    ASSERT_EQ(failed.pictures.items.size(), 6u) << "its status's placeholder is its image";
    EXPECT_EQ(failed.pictures.current, 0);
    EXPECT_EQ(failed.edits.picture, 0);

    // Giving b a bitmap of its own leaves the list at six items with the first one still chosen.
    world.web.SetBitmap(*b, gfx::NewCanvas(60, 44, {0, 0x80, 0}));
    const FilePageValues snapped = LoadFilePage(*b);
    ASSERT_EQ(snapped.pictures.items.size(), 6u);
    EXPECT_EQ(snapped.pictures.current, 0);
    EXPECT_EQ(snapped.edits.picture, 0);
}

TEST_F(PropertyModelsTest, EditsAfterOkGoIntoThePage) {
    CPage* a = world.Link(home, "a.htm");
    a->SetTitle("Alpha");
    // The cases run in order on the same page, and each starts from the state the previous one
    // left. "blank title kept" expects "Beta" from "every field", because a blank title is not
    // written. A picture of -1 ends with index 0 in both cases that use it.
    const struct {
        const char* what;
        PageEdits edits;
        std::string title, shortTitle, url;
        bool shown, changed;
        int picture;
    } cases[] = {
        {"as loaded",
         {"Alpha", "Alpha", "http://x.test/a.htm", true, false, -1},
         "Alpha",
         "Alpha",
         "http://x.test/a.htm",
         true,
         false,
         0},
        {"every field",
         {"Beta", "B", "http://x.test/b.htm", false, true, 3},
         "Beta",
         "B",
         "http://x.test/b.htm",
         false,
         true,
         3},
        {"long short title",
         {"Beta", std::string(300, 's'), "http://x.test/b.htm", true, false, 0},
         "Beta",
         std::string(255, 's'),
         "http://x.test/b.htm",
         true,
         false,
         0},
        {"blank title kept",
         {" ", "", "http://x.test/b.htm", true, false, -1},
         "Beta",
         "",
         "http://x.test/b.htm",
         true,
         false,
         0},
    };
    for (const auto& c : cases) {
        // In "long short title", a short title of 300 characters is stored as its first 255.
        ApplyPageEdits(world.web, *a, c.edits);
        EXPECT_EQ(a->GetTitle().View(), c.title) << c.what;
        EXPECT_EQ(a->GetDisplayTitle().View(), c.shortTitle) << c.what;
        EXPECT_EQ(a->GetUrl().View(), c.url) << c.what;
        EXPECT_EQ(a->IsShownOnMap(), c.shown) << c.what;
        EXPECT_EQ(a->HasFlag(kPageChanged), c.changed) << c.what;
        EXPECT_EQ(a->GetPictureIndex(), c.picture) << c.what;
    }
    const CLink moved(kLinkAnchor, "http://x.test/b.htm", home);
    // A link from home to the new address resolves to the same page object a, so the address
    // change moved the page rather than making a new one.
    EXPECT_EQ(world.web.FindExistingPage(moved), a);
    EXPECT_EQ(world.web.GetRegistry().Find(CInternString("http://x.test/a.htm")), nullptr)
        << "the old address no longer names the page";
    // The thumbnail is looked for under runPrefs' thumbnails folder, which is why the run's prefs
    // are installed for this fixture.
    EXPECT_TRUE(std::filesystem::exists(runPrefs.GetThumbnailsFolder() +
                                        world.web.GetThumbnailFileName(*a, false)))
        << "a chosen picture is saved for the maps";
}

TEST_F(PropertyModelsTest, TheMapTabShowsTheFileAndTheModel) {
    world.Link(home, "a.htm");
    TempDir dir;
    const std::string file = dir.Write("My Site.site", std::string(1234, 'z'));
    // The cases cover an empty path, a written 1234-byte file, a file that does not exist, and a
    // file at the root. A missing file still shows its folder but "0 bytes". totalPages counts
    // home and a.
    const struct {
        std::string path;
        std::string location, size;
    } cases[] = {
        {"", "Not saved yet.", "0 bytes"},
        {file, dir.Path().string(), "1234 bytes"},
        {dir.File("gone.site"), dir.Path().string(), "0 bytes"},
        {"/a.site", "/a.site", "0 bytes"}, // no folder worth showing
    };
    for (const auto& c : cases) {
        const SitePageValues values = LoadSitePage(c.path, "My Site", world.web);
        EXPECT_EQ(values.location, c.location) << c.path;
        EXPECT_EQ(values.size, c.size) << c.path;
        EXPECT_EQ(values.title, "My Site");
        EXPECT_EQ(values.homePage, "http://x.test/");
        EXPECT_EQ(values.totalPages, 2u);
    }
}

} // namespace
