// Page pictures: the held-picture cache and its files, the choice of what
// stands for a page, and the names of the picture files.
#include "foundation/PagePictures.h"
#include "foundation/PageStatus.h"
#include "platform/gfx/Palette.h"
#include "support/ModelFile.h"
#include "support/ModelWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A 60 by 44 canvas of one colour; only the first component varies with shade, so different pages'
// pictures can be told apart.
QImage Picture(uint8_t shade) { return gfx::NewCanvas(60, 44, {shade, 0x40, 0x80}); }
// The colour a picture keeps in its file: the nearest of the fixed palette.
QColor Stored(uint8_t shade) { return gfx::ToIndexed8(Picture(shade)).pixelColor(1, 1); }

class PageBitmapsTest : public testing::Test {
protected:
    // Both preference sets get the same page limit; bitmaps and page pictures are loaded before
    // the first page exists, and home is the start page every other page links from.
    PageBitmapsTest() {
        world.prefs.SetWriteBack(false);
        world.prefs.MaxPageCount = 1000;
        runPrefs.SetWriteBack(false);
        runPrefs.MaxPageCount = 1000;
        world.web.LoadBitmaps();
        pictures.LoadPagePictures("");
        home = world.Start("http://x.test/");
    }
    // Taken from the installed run preferences; it ends in a separator, since file names are
    // appended to it directly.
    std::string RunFolder() const { return runPrefs.GetThumbnailsFolder(); }
    // A page with its own picture kept and saved, as a crawl leaves it.
    CPage* Snapped(const std::string& href, uint8_t shade) {
        CPage* page = world.Link(home, href);
        world.web.SetBitmap(*page, Picture(shade));
        EXPECT_TRUE(world.web.SaveThumbnail(*page, RunFolder()));
        return page;
    }

    ModelWorld world;
    CPrefs runPrefs; // the run's folders
    // Members are built in declaration order, so runPrefs exists before this installs it, and this
    // installer is destroyed before runPrefs.
    CGlobalInstall<CPrefs> installRunPrefs{g_thePrefs, runPrefs};
    CPagePictures pictures;
    CGlobalInstall<CPagePictures> installPictures{g_pagePictures, pictures};
    CPage* home = nullptr;
};

TEST_F(PageBitmapsTest, APictureLeavesMemoryOnlyForItsFile) {
    CPage* saved = Snapped("a.htm", 10);
    CPage* unsaved = world.Link(home, "b.htm");
    world.web.SetBitmap(*unsaved, Picture(20));
    CPage* none = world.Link(home, "c.htm");
    // Only pages given a picture count: saved and unsaved, not none.
    EXPECT_EQ(world.web.GetHeldPictureCount(), 2);

    // Succeeds only because Snapped saved a file the picture can be read back from.
    EXPECT_TRUE(world.web.ReleaseBitmap(*saved));
    EXPECT_EQ(saved->GetPicState(), PicState::OnDisk);
    EXPECT_FALSE(world.web.ReleaseBitmap(*unsaved)) << "its only copy";
    EXPECT_EQ(unsaved->GetPicState(), PicState::Held);
    EXPECT_FALSE(world.web.ReleaseBitmap(*none));
    EXPECT_EQ(none->GetPicState(), PicState::None) << "no picture never becomes one on disk";
    EXPECT_EQ(world.web.GetHeldPictureCount(), 1);

    // Read back from the absolute path of the run's folder.
    const QImage again = world.web.GetLoadedBitmap(*saved);
    ASSERT_FALSE(again.isNull());
    EXPECT_EQ(saved->GetPicState(), PicState::Held);
    // The file keeps the indexed picture, so the colour read back is the palette's nearest, not
    // the exact shade.
    EXPECT_EQ(again.pixelColor(30, 20), Stored(10));
    // Reading back holds the picture again, so the count returns to 2.
    EXPECT_EQ(world.web.GetHeldPictureCount(), 2);
}

TEST_F(PageBitmapsTest, AboveTheLimitEveryPictureGoesAndCallersKeepTheirCopies) {
    std::vector<CPage*> pages;
    // With a limit of N this snaps N + 2 pages; SetBitmap keeps every one, as the count of N + 1
    // after one release shows.
    for (int i = 0; i <= CWeb::kMaxHeldPictures + 1; ++i)
        pages.push_back(Snapped("p" + std::to_string(i) + ".htm", uint8_t(i)));
    // Taken while pages[0] is held; it must stay usable after that page's picture is released.
    const QImage kept = world.web.GetLoadedBitmap(*pages[0]);
    ASSERT_TRUE(world.web.ReleaseBitmap(*pages.back()));
    EXPECT_EQ(world.web.GetHeldPictureCount(), CWeb::kMaxHeldPictures + 1);

    // Loading one more pushes the count past the limit, so every held picture goes to its file and
    // only the one just loaded stays, a count of 1.
    const QImage reloaded = world.web.GetLoadedBitmap(*pages.back());
    EXPECT_FALSE(reloaded.isNull());
    EXPECT_EQ(world.web.GetHeldPictureCount(), 1);
    EXPECT_EQ(pages[0]->GetPicState(), PicState::OnDisk);
    EXPECT_EQ(kept.size(), QSize(60, 44)) << "an earlier copy stays valid";
}

TEST_F(PageBitmapsTest, AMissingFileDrawsThePlaceholderInstead) {
    CPage* page = Snapped("a.htm", 10);
    // Status 200 picks which status icon serves as the placeholder below.
    page->SetStatus(200);
    ASSERT_TRUE(world.web.ReleaseBitmap(*page));
    // Leaves the page marked OnDisk with nothing to read back.
    fs::remove(RunFolder() + page->GetPictureFileName());

    EXPECT_TRUE(world.web.GetLoadedBitmap(*page).isNull());
    // A failed load drops the page to None rather than leaving it OnDisk.
    EXPECT_EQ(page->GetPicState(), PicState::None);
    const QImage drawn = world.web.GetBitmap(*page, true);
    EXPECT_EQ(drawn, world.web.GetStatusBitmap(LookupPageStatus(200).icon));
}

TEST_F(PageBitmapsTest, WhatStandsForAPageAndHowItsFileIsNamed) {
    CPage* page = Snapped("a.htm", 10);
    const std::string id = std::to_string(page->GetPageId());
    // A page shown as an error takes its status icon's file name, not one named by its id.
    const std::string notFoundIcon = GetPageStatusIconName(404) + ".gif";
    const QImage& pdf = *world.web.GetMimeBitmap("application/pdf");

    struct Case {
        const char* what;
        int status;
        const char* contentType;
        int pictureIndex;
        bool showErrors;
        std::string name;
    };
    // Each case sets status, type and picture index afresh on one page, so none depends on the one
    // before. A PDF keeps its type's name even with status 404 shown, and a type carrying ../
    // still yields only application_pdf.gif, with no path parts.
    const Case cases[] = {
        {"fine", 200, "text/html", 0, true, id + ".gif"},
        {"error shown", 404, "text/html", 0, true, notFoundIcon},
        {"error hidden", 404, "text/html", 0, false, id + ".gif"},
        {"document", 404, "application/pdf", 0, true, "application_pdf.gif"},
        {"document from a hostile header", 200, "application/pdf/../../../x", 0, true,
         "application_pdf.gif"},
        {"chosen picture", 200, "text/html", 3, true, id + ".gif"},
    };
    for (const Case& c : cases) {
        page->SetStatus(c.status);
        page->GetHeaders().SetContentType(c.contentType);
        page->SetPictureIndexValue(c.pictureIndex);
        EXPECT_EQ(world.web.GetThumbnailFileName(*page, c.showErrors), c.name) << c.what;
        const QImage drawn = world.web.GetBitmap(*page, c.showErrors);
        // Drawing follows the same choice as the name: a PDF type draws the type's picture, a
        // shown error the status icon, index 0 the page's own picture, any other index something
        // else.
        if (std::string(c.contentType).find("pdf") != std::string::npos)
            EXPECT_EQ(drawn, pdf) << c.what;
        else if (c.name == notFoundIcon)
            EXPECT_EQ(drawn, world.web.GetStatusBitmap(LookupPageStatus(404).icon)) << c.what;
        else if (c.pictureIndex == 0)
            EXPECT_EQ(drawn, page->GetPicture()) << c.what;
        else
            EXPECT_NE(drawn, page->GetPicture()) << c.what;
    }
    // The hostile type's file lands in the folder it is saved to.
    page->GetHeaders().SetContentType("application/pdf/../../../x");
    // Under the hostile type the file lands in RunFolder itself, not in a folder reached through
    // the ../ parts.
    ASSERT_TRUE(world.web.SaveThumbnail(*page, RunFolder()));
    EXPECT_TRUE(fs::exists(RunFolder() + "application_pdf.gif"));
}

TEST_F(PageBitmapsTest, ThePictureChooserOffersThePagesOwnImageOrItsPlaceholder) {
    // The chooser shows pictures with magenta keyed out, so compare the
    // image it offers as entry 0 with the one the page gave it.
    const auto shows = [](const QImage& offered, const QImage& picture) {
        return offered.convertToFormat(QImage::Format_ARGB32) ==
               picture.convertToFormat(QImage::Format_ARGB32);
    };
    const QImage notFound = world.web.GetStatusBitmap(LookupPageStatus(404).icon);
    // In these cases a page with its own picture gets 6 entries, with the position equal to the
    // picture index; without one, 6 when index 0 is chosen, entry 0 then being the status
    // placeholder, and 5 otherwise, with positions one below the index, e.g. index 3 at position
    // 2.
    const struct {
        const char* what;
        bool own;
        int status;
        int pictureIndex;
        std::size_t entries;
        int current;
        bool placeholderFirst;
    } cases[] = {
        {"own picture", true, 200, 0, 6, 0, false},
        {"own picture, a wireframe chosen", true, 200, 4, 6, 4, false},
        {"no picture: its status stands for it", false, 404, 0, 6, 0, true},
        {"no picture, a wireframe chosen", false, 404, 3, 5, 2, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A fresh page per case, so no picture carries over from an earlier case.
        CPage* page = world.Link(home, "p" + std::to_string(++n) + ".htm");
        page->GetHeaders().status = c.status;
        if (c.own)
            world.web.SetBitmap(*page, Picture(30));
        page->SetPictureIndexValue(c.pictureIndex);
        const PagePictureChoices choices = world.web.FillPictureCombo(*page);
        ASSERT_EQ(choices.items.size(), c.entries) << c.what;
        EXPECT_EQ(choices.current, c.current) << c.what;
        // Whatever position is current, its entry must carry the page's picture index.
        EXPECT_EQ(choices.items[std::size_t(c.current)].picture, c.pictureIndex) << c.what;
        if (c.entries == 6) {
            EXPECT_EQ(choices.items[0].label, "Image of this page") << c.what;
            EXPECT_TRUE(shows(choices.items[0].image, c.placeholderFirst ? notFound : Picture(30)))
                << c.what;
        }
    }
}

TEST_F(PageBitmapsTest, ASiteFileStoresReleasedPicturesFromTheirFiles) {
    CPage* onDisk = Snapped("a.htm", 10);
    CPage* lost = Snapped("b.htm", 20);
    ASSERT_TRUE(world.web.ReleaseBitmap(*onDisk));
    ASSERT_TRUE(world.web.ReleaseBitmap(*lost));
    // Leaves a released picture whose only copy is gone.
    fs::remove(RunFolder() + lost->GetPictureFileName());

    CPersistentClasses classes;
    RegisterModelTestClasses(classes);
    CWeb opened;
    // Saving reads released pictures back from their files to store them, so the reopened pages
    // show which ones made it.
    OpenModelFile(classes, SaveModelBytes(world.web), opened);
    // Home, a.htm and b.htm, in that order.
    const auto& pages = opened.GetMainSite()->GetPages();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1]->GetPicState(), PicState::Held);
    EXPECT_EQ(pages[1]->GetPicture().pixelColor(1, 1), Stored(10));
    EXPECT_EQ(pages[2]->GetPicState(), PicState::None) << "a missing file is no picture";
}

} // namespace
