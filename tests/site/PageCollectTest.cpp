/*
 * Runs whole crawls through CrawlWorld, whose fake browser answers each URL with a scripted reply
 * or body written as line commands such as title, link and nomap. Each test then checks what the
 * collected pages end up with: status, title, whether they were parsed, map flags, request flags
 * and thumbnails. Several tests crawl twice, first to build the site and then with kKindRecheck,
 * to see how a recheck keeps links, thumbnails and model invariants. The last tests install a
 * SteppingClock so the server-load delay between downloads passes in a few clock readings, not in
 * real time.
 */
#include "foundation/AppHost.h"
#include "harness/TempDir.h"
#include "site/model/Clock.h"
#include "site/model/ICurrentMap.h"
#include "site/model/ModelInvariants.h"
#include "support/CrawlWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
const std::string kSite = "http://www.example.com/";

// The files the crawl left in the run's temporary folder, thumbnails aside.
std::vector<std::string> BodyFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(g_thePrefs->GetTempFolder()))
        if (entry.is_regular_file())
            files.push_back(entry.path().filename().string());
    return files;
}

TEST(PageCollect, EachAnswerGivesItsStatusTitleAndFlags) {
    // parsed says whether the page's body went through the parser, shown whether it appears on the
    // map; a null title leaves the title unchecked.
    struct Case {
        const char* name;
        FakeReply reply;
        int status;
        const char* title;
        bool parsed;
        bool shown;
    };
    // A 404 takes the title Not Found rather than the body's own, and a 200 octet-stream answer
    // keeps the file name p.htm as its title.
    const Case cases[] = {
        {"page", {200, "text/html", "title Page\n"}, 200, "Page", true, true},
        {"missing", {404, "text/html", "title Error page\n"}, 404, "Not Found", false, true},
        {"server error", {500, "text/html", "title Error page\n"}, 500, nullptr, false, true},
        {"unknown type", {415, "text/html", ""}, 415, "Unknown File Type", false, false},
        {"unknown to the checker",
         {200, "application/octet-stream", "bytes"},
         200,
         "p.htm",
         false,
         true},
    };
    for (const Case& c : cases) {
        // A fresh world per case, so the parse count starts at zero each time.
        CrawlWorld world;
        world.Page(kSite, "link p.htm\n");
        world.Reply(kSite + "p.htm", c.reply);
        world.Crawl(kSite);
        CPage* page = world.Find(kSite + "p.htm");
        ASSERT_NE(page, nullptr) << c.name;
        EXPECT_EQ(page->GetStatus(), c.status) << c.name;
        if (c.title) {
            EXPECT_EQ(page->GetTitle().View(), c.title) << c.name;
        }
        // The home page is always parsed, so 2 means p.htm was parsed too and 1 that it was not.
        EXPECT_EQ(world.parser.parsed, c.parsed ? 2 : 1) << c.name;
        EXPECT_EQ(page->IsShownOnMap(), c.shown) << c.name;
        // No body stays behind, whatever the answer.
        EXPECT_TRUE(BodyFiles().empty()) << c.name;
    }
}

TEST(PageCollect, PagesOfOtherSitesAreNotParsed) {
    CrawlWorld world;
    world.Page(kSite, "link http://other.example.org/doc/x.htm\n");
    world.Page("http://other.example.org/doc/x.htm", "title X\nlink y.htm\n");
    // Even with every site in the crawl, the other site's page is listed but not parsed, so its
    // title stays its file name.
    world.Crawl(kSite, kModeAllSites);
    CPage* other = world.Find("http://other.example.org/doc/x.htm");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetTitle().View(), "x.htm");
    EXPECT_EQ(world.parser.parsed, 1);
}

TEST(PageCollect, SiteMapPagesDoNotPlaceTheirLinks) {
    std::string many;
    for (int i = 0; i < 80; ++i)
        many += "link p" + std::to_string(i) + ".htm\n";
    struct Case {
        std::string start, page, body;
        bool places;
    };
    // Here a page with 80 links, or one named as a site map in any letter case or with a hyphen,
    // does not place its links, while a one-link list does; a site-map name that is the crawl's
    // start still places them.
    const Case cases[] = {
        {kSite, kSite + "list.htm", many, false},
        {kSite, kSite + "list.htm", "link p1.htm\n", true},
        {kSite, kSite + "SiteMap.htm", "link p1.htm\n", false},
        {kSite, kSite + "site-map/", "", false},
        {kSite + "sitemap.htm", kSite + "sitemap.htm", "", true}, // the home page
    };
    for (const Case& c : cases) {
        CrawlWorld world;
        world.Page(kSite, "link " + c.page + "\n");
        world.Page(c.page, c.body);
        world.Crawl(c.start);
        EXPECT_EQ(world.Find(c.page)->HasFlag(kPagePlacesChildren), c.places) << c.page;
    }
}

TEST(PageCollect, AServerThatIgnoresLetterCaseIsNotedOnItsHomePage) {
    CrawlWorld world;
    // The two spellings answer with different bodies, so the site is not marked case-insensitive
    // and home plus both spellings make three pages.
    world.Reply(kSite, {200, "text/html", "link About.htm\n", 0});
    world.Page(kSite + "About.htm", "link about.htm\n");
    world.Page(kSite + "about.htm", "");
    world.Crawl(kSite);
    EXPECT_FALSE(world.web.GetMainSite()->IsCaseInsensitive());
    EXPECT_EQ(world.PageUrls().size(), 3u);
}

TEST(PageCollect, ANoMapStartLinkIsNotParsed) {
    CrawlWorld world;
    // The nomap link is fetched, with status 200 recorded, but never parsed: its title stays
    // Unvisited and its link to b.htm is never added.
    world.Page(kSite, "nomap a.htm\n");
    world.Page(kSite + "a.htm", "title A\nlink b.htm\n");
    world.Crawl(kSite);
    CPage* a = world.Find(kSite + "a.htm");
    EXPECT_EQ(a->GetStatus(), 200);
    EXPECT_EQ(a->GetTitle().View(), "Unvisited");
    EXPECT_EQ(world.Find(kSite + "b.htm"), nullptr);
}

TEST(PageCollect, TheCheckerRunsOnlyWhenChecksAreOn) {
    for (int on : {0, 1}) {
        CrawlWorld world;
        // With ParseJavaScript on, the checker sees both pages, home and a.htm.
        world.prefs.ParseJavaScript = on;
        world.Page(kSite, "link a.htm\n");
        world.Page(kSite + "a.htm", "");
        world.Crawl(kSite);
        EXPECT_EQ(world.checker.checked, on ? 2 : 0);
    }
}

TEST(PageCollect, ASnapshotBecomesTheThumbnailFileAndNoneIsNoPicture) {
    CrawlWorld world;
    world.Page(kSite, "link a.htm\n");
    world.Page(kSite + "a.htm", "");
    world.Crawl(kSite);
    // By default the browser gives no snapshot, so the home page has no picture and no thumbnail
    // file.
    EXPECT_EQ(world.Find(kSite)->GetPicState(), PicState::None);
    EXPECT_FALSE(fs::exists(g_thePrefs->GetThumbnailsFolder() + "1.gif"));

    // With a snapshot, recrawling gives both pages a held picture, saved under the page's id.
    world.browser.snapshot = QImage(60, 44, QImage::Format_RGB32);
    world.browser.snapshot.fill(Qt::blue);
    world.Crawl(kSite);
    CPage* home = world.Find(kSite);
    EXPECT_EQ(home->GetPicState(), PicState::Held);
    EXPECT_TRUE(
        fs::exists(g_thePrefs->GetThumbnailsFolder() + std::to_string(home->GetPageId()) + ".gif"));
    // Export icons lie beside the thumbnails.
    EXPECT_TRUE(fs::exists(g_thePrefs->GetThumbnailsFolder() + "errIcon0.gif"));
    EXPECT_EQ(world.web.GetHeldPictureCount(), 2);

    // A document type has its own picture and is never snapped.
    world.Page(kSite, "link a.htm\nlink doc.pdf\n");
    world.Reply(kSite + "doc.pdf", {200, "application/pdf", "%PDF-1.4"});
    world.Crawl(kSite);
    EXPECT_EQ(world.Find(kSite + "doc.pdf")->GetPicState(), PicState::None);
}

TEST(PageCollect, BeyondTheHeldPictureLimitAFreshPictureGoesToItsFile) {
    CrawlWorld world;
    world.browser.snapshot = QImage(60, 44, QImage::Format_RGB32);
    std::string links;
    // With home this makes N + 2 snapshots for a limit of N: N stay held, the 2 beyond go to their
    // files, and every page has a file.
    for (int i = 0; i <= CWeb::kMaxHeldPictures; ++i) {
        links += "link p" + std::to_string(i) + ".htm\n";
        world.Page(kSite + "p" + std::to_string(i) + ".htm", "");
    }
    world.Page(kSite, links);
    world.Crawl(kSite);
    int held = 0;
    int onDisk = 0;
    world.web.ForEachPage([&](CPage& page) {
        held += page.GetPicState() == PicState::Held;
        onDisk += page.GetPicState() == PicState::OnDisk;
        EXPECT_TRUE(fs::exists(g_thePrefs->GetThumbnailsFolder() +
                               std::to_string(page.GetPageId()) + ".gif"));
    });
    EXPECT_EQ(held, CWeb::kMaxHeldPictures);
    EXPECT_EQ(onDisk, 2);
}

TEST(PageCollect, APictureWhoseFileCannotBeWrittenStaysHeldBeyondTheLimit) {
    CrawlWorld world;
    std::string links;
    for (int i = 0; i <= CWeb::kMaxHeldPictures; ++i) {
        links += "link p" + std::to_string(i) + ".htm\n";
        world.Page(kSite + "p" + std::to_string(i) + ".htm", "");
    }
    world.Page(kSite, links);
    world.Crawl(kSite);
    // A folder in each thumbnail's place: no save can replace it.
    world.web.ForEachPage([](CPage& page) {
        fs::create_directories(g_thePrefs->GetThumbnailsFolder() +
                               std::to_string(page.GetPageId()) + ".gif");
    });
    // Snapshots begin only with the recheck, so every picture's save fails against the folders.
    world.browser.snapshot = QImage(60, 44, QImage::Format_RGB32);
    world.Crawl(kSite, kModeMainSite, kKindRecheck);
    int held = 0;
    world.web.ForEachPage([&](CPage& page) {
        EXPECT_NE(page.GetPicState(), PicState::OnDisk) << page.GetPageId();
        held += page.GetPicState() == PicState::Held;
    });
    // All N + 2 stay held, above the limit, since a picture without its file is not released.
    EXPECT_EQ(held, CWeb::kMaxHeldPictures + 2);
}

TEST(PageCollect, AFailedSnapshotStillRemovesTheLinksThatWentAway) {
    CrawlWorld world;
    world.Page(kSite, "link a.htm\nlink b.htm\n");
    world.Crawl(kSite);
    // The recheck must remove the link to b.htm from both ends, even though no snapshot is taken.
    world.Page(kSite, "link a.htm\n");
    world.Crawl(kSite, kModeMainSite, kKindRecheck);
    CPage* home = world.Find(kSite);
    ASSERT_EQ(home->GetOutLinks().size(), 1u);
    EXPECT_TRUE(world.Find(kSite + "b.htm")->GetInLinks().empty());
    EXPECT_TRUE(BodyFiles().empty());
    EXPECT_TRUE(CheckModelInvariants(world.web).empty());
}

class FakeCurrentMap : public ICurrentMap {
public:
    // Joins folder and page id directly, so folder must end in a separator, as the test below sets
    // it.
    std::string GetThumbnailPath(const CPage& page) const override {
        return folder + std::to_string(page.GetPageId()) + ".gif";
    }
    std::string folder;
};

TEST(PageCollect, AnUnchangedPageKeepsItsLinksWithOrWithoutItsThumbnail) {
    for (bool thumbnail : {true, false}) {
        CrawlWorld world;
        TempDir mapFolder;
        FakeCurrentMap map;
        map.folder = mapFolder.Path().string() + "/";
        // Installed inside the loop body, so each pass uses its own folder.
        CGlobalInstall<ICurrentMap> installMap(g_theCurrentMap, map);
        world.browser.snapshot = QImage(60, 44, QImage::Format_RGB32);
        world.Reply(kSite, {200, "text/html", "title Home\nlink a.htm\n", 1, true});
        world.Page(kSite + "a.htm", "");
        world.Crawl(kSite);
        CPage* home = world.Find(kSite);
        if (thumbnail)
            mapFolder.Write(std::to_string(home->GetPageId()) + ".gif", "GIF89a");

        // Cleared so the counts below cover only the recheck.
        world.browser.requests.clear();
        world.Crawl(kSite, kModeMainSite, kKindRecheck);
        EXPECT_EQ(home->GetStatus(), 200) << thumbnail;
        ASSERT_EQ(home->GetOutLinks().size(), 1u) << thumbnail;
        EXPECT_EQ(world.Find(kSite + "a.htm")->GetInLinks().size(), 1u) << thumbnail;
        // Without its thumbnail the page is read again, as a fresh one.
        EXPECT_EQ(world.browser.RequestCount(kSite), thumbnail ? 1 : 2) << thumbnail;
        // With a thumbnail the one request is a conditional recheck; without one, the request at
        // position 1 must carry no recheck flag.
        EXPECT_EQ(world.browser.requests[thumbnail ? 0 : 1].flags & kRequestRecheck,
                  thumbnail ? kRequestRecheck : 0);
        EXPECT_TRUE(CheckModelInvariants(world.web).empty()) << thumbnail;
    }
}

TEST(PageCollect, AServerThatAnswersUnchangedEvenWhenAskedPlainlyLeavesThePageAsItWas) {
    CrawlWorld world;
    world.Page(kSite, "title Home\nlink a.htm\n");
    world.Page(kSite + "a.htm", "");
    world.Crawl(kSite);
    // No thumbnail, so the page is asked for again without the condition,
    // and answers 304 with no content once more.
    world.Reply(kSite, {kStatusNotModified, "text/html", "", 1, true});
    world.browser.requests.clear();
    world.Crawl(kSite, kModeMainSite, kKindRecheck);
    EXPECT_EQ(world.browser.RequestCount(kSite), 2);
    CPage* home = world.Find(kSite);
    // The status reads as OK, not 304, and the title and link from the first crawl stay, since the
    // 304 carried no content to replace them.
    EXPECT_EQ(home->GetStatus(), kStatusOk);
    EXPECT_EQ(home->GetTitle().View(), "Home");
    ASSERT_EQ(home->GetOutLinks().size(), 1u);
    EXPECT_EQ(world.Find(kSite + "a.htm")->GetInLinks().size(), 1u);
    EXPECT_TRUE(CheckModelInvariants(world.web).empty());
}

TEST(PageCollect, RequestFlagsFollowModeKindAndSettings) {
    CrawlWorld world;
    world.Page(kSite, "");
    world.Crawl(kSite);
    // A first crawl with default settings only asks the browser not to write its cache.
    EXPECT_EQ(world.browser.requests.back().flags, kRequestNoCacheWrite);
    world.prefs.UseCacheWhileMapping = 1;
    world.Crawl(kSite, kModeMainSite, kKindRecheck);
    // With the cache allowed while mapping, a recheck carries just the recheck flag.
    EXPECT_EQ(world.browser.requests.back().flags, kRequestRecheck);
    world.Crawl(kSite, kModeAllSites, kKindNew);
    // A new crawl of all sites reloads and accepts known types only.
    EXPECT_EQ(world.browser.requests.back().flags, kRequestReload | kRequestKnownTypesOnly);
}

// Moves 25 ms on every reading, so that a delay passes in a few steps of
// the wait instead of in real time.
class SteppingClock : public IClock {
public:
    // Installs itself as the clock and removes itself on destruction, so it must outlive every
    // crawl that reads the clock.
    SteppingClock() { SetClock(this); }
    ~SteppingClock() override { SetClock(nullptr); }
    // Advances on each reading, so two readings in a row differ by 25; mutable lets the const
    // reader move it.
    uint64_t NowMs() const override { return m_now += 25; }

private:
    mutable uint64_t m_now = 0;
};

TEST(PageCollect, ServerLoadDelayCountsFromTheLastDownloadButNotForFiles) {
    SteppingClock clock;
    TempDir folder;
    const std::string local = "file://" + folder.Write("index.htm", "link a.htm\n");
    folder.Write("a.htm", "");
    for (const std::string& start : {kSite, local}) {
        CrawlWorld world;
        world.prefs.PageDelay = 1500;
        world.Page(start, "link a.htm\n");
        // For kSite this gives kSite + "a.htm"; for the file URL it gives the a.htm written into
        // the temporary folder above.
        world.Page(start.substr(0, start.rfind('/') + 1) + "a.htm", "");
        std::vector<uint64_t> times;
        // One clock reading per download, so two pages give two times.
        world.browser.onDownload = [&](const std::string&) { times.push_back(Clock().NowMs()); };
        world.Crawl(start);
        ASSERT_EQ(times.size(), 2u) << start;
        int delayTexts = 0;
        for (const auto& [pane, text] : world.host.Statuses())
            delayTexts += text.starts_with("Server load delay");
        // Over the web the second download comes at least the 1500 ms delay after the first, with
        // the delay text shown at least once; local files never show it.
        if (start == kSite) {
            EXPECT_GE(times[1] - times[0], 1500u);
            EXPECT_GT(delayTexts, 0);
        } else {
            EXPECT_EQ(delayTexts, 0);
        }
    }
}

// Asks to stop as soon as the server-load delay shows its first text.
class StopInDelayHost : public RecordingAppHost {
public:
    // The stop is set before the text is recorded, at the delay's first text, so the crawl is
    // stopping for the whole wait.
    void SetStatusText(int pane, const std::string& text) override {
        if (text.starts_with("Server load delay"))
            g_appState = kAppStopping;
        RecordingAppHost::SetStatusText(pane, text);
    }
};

TEST(PageCollect, StopDuringTheServerLoadDelayStillWaitsItOut) {
    SteppingClock clock;
    CrawlWorld world;
    StopInDelayHost host;
    world.prefs.PageDelay = 1500;
    world.Page(kSite, "link a.htm\n");
    const uint64_t started = Clock().NowMs();
    world.Crawl(kSite);
    // The stop stays set; the time shows the full 1500 ms delay still ran, and the single request
    // shows a.htm was never fetched.
    EXPECT_EQ(g_appState, kAppStopping);
    EXPECT_GE(Clock().NowMs() - started, 1500u);
    EXPECT_EQ(world.browser.requests.size(), 1u);
}

} // namespace
