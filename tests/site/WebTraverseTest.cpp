/*
 * Drives CWebWalk through CrawlWorld, a scripted fake web whose pages are lines of titles and
 * links, and checks the model of sites, pages and links that each walk leaves behind. The tests
 * cover discovery order, crawl limits, start pages that cannot be added, robots.txt, stopping and
 * errors during a download, re-check updates, check texts and the two passes of the all-sites
 * mode. Most tests end by expecting CheckModelInvariants to report nothing. Each test builds its
 * own CrawlWorld, which sets the global app state while it lives and restores it afterwards, so no
 * model is shared between tests.
 */
#include "foundation/AppHost.h"
#include "foundation/DateTime.h"
#include "foundation/Error.h"
#include "site/crawl/WebWalk.h"
#include "site/model/Clock.h"
#include "site/model/ModelInvariants.h"
#include "site/model/TreeWebStruct.h"
#include "support/CrawlWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

// Start URL of the main site; page URLs are made by appending relative names to it.
const std::string kSite = "http://www.example.com/";

// home -> a, b, mailto, other host; a -> c, home; b -> a missing page.
void ScriptSmallSite(CrawlWorld& world) {
    // Each body is lines of a word and its text, read by FakePageParser; the mailto and other-host
    // links check that only main-site pages are added in the default mode.
    world.Page(kSite, "title Home\nlink a.htm\nlink b.htm\nlink mailto:me@example.com\n"
                      "link http://other.example.org/x.htm\n");
    world.Page(kSite + "a.htm", "title A\nlink c.htm\nlink /\n");
    world.Page(kSite + "b.htm", "title B\nlink gone.htm\n");
    world.Page(kSite + "c.htm", "title C\n");
}

// Each row pairs a count of pages done with the expected bar percentage: the first few counts all
// give zero, and each tenfold step from 100 to 10000 adds twenty.
TEST(WebTraverse, ProgressFollowsTheLogarithmOfPagesDone) {
    const std::pair<int, int> rows[] = {{0, 0},    {1, 0},     {2, 0},      {3, 0},
                                        {100, 40}, {1000, 60}, {10000, 80}, {100000, 98}};
    for (const auto& [done, percent] : rows)
        EXPECT_EQ(CWebWalk::ProgressPercent(done), percent) << done;
}

TEST(WebTraverse, WalksTheMainSiteInDiscoveryOrder) {
    CrawlWorld world;
    ScriptSmallSite(world);
    // No mode or kind is given, and the mode check below expects the main-site mode.
    world.Crawl(kSite);

    // Pages come breadth first: home, then its links a and b, then c.htm from a and gone.htm from
    // b.
    EXPECT_EQ(world.PageUrls(), (std::vector<std::string>{kSite, kSite + "a.htm", kSite + "b.htm",
                                                          kSite + "c.htm", kSite + "gone.htm"}));
    std::vector<std::string> fetched;
    for (const auto& request : world.browser.requests)
        fetched.push_back(request.url);
    // Every page is fetched exactly once, in the order it was added.
    EXPECT_EQ(fetched, world.PageUrls());

    EXPECT_EQ(world.Find(kSite + "a.htm")->GetTitle().View(), "A");
    // gone.htm has no scripted reply, so the fake browser answers it with 404.
    CPage* gone = world.Find(kSite + "gone.htm");
    EXPECT_EQ(gone->GetStatus(), 404);
    EXPECT_EQ(gone->GetTitle().View(), "Not Found");
    // The other host is a site without pages; the mailto link makes none.
    ASSERT_EQ(world.web.GetSites().size(), 2u);
    EXPECT_TRUE(world.web.GetSites()[1]->GetPages().empty());
    EXPECT_EQ(world.web.GetPageCount(), 5);
    EXPECT_NE(world.web.GetWebStruct(), nullptr);
    EXPECT_EQ(world.web.GetTraverseMode(), kModeMainSite);
    // After the walk the traverse kind is back to none and no page keeps its visited flag.
    EXPECT_EQ(world.walk.GetTraverseKind(), kKindNone);
    world.web.ForEachPage([](CPage& page) { EXPECT_FALSE(page.HasFlag(kPageVisited)); });
    EXPECT_TRUE(CheckModelInvariants(world.web).empty());

    // The bar ends at the last page's percentage with the page for the tree.
    const auto progress = world.host.Progress();
    ASSERT_FALSE(progress.empty());
    // The first report is zero percent with page id zero.
    EXPECT_EQ(progress.front(), std::make_pair(0, 0));
    EXPECT_EQ(progress.back().second, world.Find(kSite + "gone.htm")->GetPageId());
    EXPECT_EQ(progress.back().first, CWebWalk::ProgressPercent(5));
}

TEST(WebTraverse, LimitsBoundTheModel) {
    struct Case {
        const char* name;
        std::function<void(CPrefs&)> set;
        std::vector<std::string> pages;
    };
    // Depth 1 keeps the start page and its direct links; the two-page limit stops after a.htm; an
    // external limit of zero changes nothing here, since this mode adds no other-host pages
    // anyway.
    const Case cases[] = {
        {"depth 0", [](CPrefs& p) { p.CrawlDepth = 0; }, {kSite}},
        {"depth 1", [](CPrefs& p) { p.CrawlDepth = 1; }, {kSite, kSite + "a.htm", kSite + "b.htm"}},
        {"two pages", [](CPrefs& p) { p.MaxPageCount = 2; }, {kSite, kSite + "a.htm"}},
        {"no external pages",
         [](CPrefs& p) { p.MaxExternalPageCount = 0; },
         {kSite, kSite + "a.htm", kSite + "b.htm", kSite + "c.htm", kSite + "gone.htm"}},
    };
    for (const Case& c : cases) {
        // A fresh world per case, so no case's model carries into the next.
        CrawlWorld world;
        ScriptSmallSite(world);
        c.set(world.prefs);
        world.Crawl(kSite);
        EXPECT_EQ(world.PageUrls(), c.pages) << c.name;
        EXPECT_TRUE(CheckModelInvariants(world.web).empty()) << c.name;
    }
}

TEST(WebTraverse, AtThePageLimitALinkToAKnownPageIsBoundOnlyAfterTheWalk) {
    CrawlWorld world;
    ScriptSmallSite(world);
    // With two pages allowed only home and a.htm become pages, and a's links to c.htm and home are
    // found after the limit is reached.
    world.prefs.MaxPageCount = 2;
    world.Crawl(kSite);
    CPage* home = world.Find(kSite);
    CPage* a = world.Find(kSite + "a.htm");
    // a's link back home came after the limit: home's in-links lack it, but
    // the link leads home once the walk has finished the pages.
    const CLink* back = nullptr;
    for (const auto& link : a->GetOutLinks()) {
        if (link->GetUrl().View() == kSite)
            back = link.get();
    }
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTargetPage(), home);
    EXPECT_EQ(std::count(home->GetInLinks().begin(), home->GetInLinks().end(), back), 0);
    // c.htm, beyond the limit, stays a link without a page.
    for (const auto& link : a->GetOutLinks()) {
        if (link->GetUrl().View() == kSite + "c.htm") {
            EXPECT_EQ(link->GetTargetPage(), nullptr);
        }
    }
}

TEST(WebTraverse, AStartPageThatCannotBeAddedGivesNoPagesAndNoTree) {
    struct Case {
        const char* name;
        std::string start;
        std::function<void(CrawlWorld&)> set;
    };
    // The start fails by a URL under a blocked pattern, by a robots.txt rule that matches it, and
    // by a mailto scheme the walk does not follow.
    const Case cases[] = {
        {"blocked pattern", kSite + "setup.exe", [](CrawlWorld&) {}},
        {"robots.txt", kSite + "private/",
         [](CrawlWorld& w) { w.parser.disallowed = {kSite + "private/*"}; }},
        {"not followable", "mailto:me@example.com", [](CrawlWorld&) {}},
    };
    for (const Case& c : cases) {
        CrawlWorld world;
        c.set(world);
        world.Crawl(c.start);
        EXPECT_TRUE(world.PageUrls().empty()) << c.name;
        EXPECT_TRUE(world.browser.requests.empty()) << c.name;
        EXPECT_EQ(world.web.GetTraverseMode(), kModeNone) << c.name;
        EXPECT_EQ(world.web.GetWebStruct(), nullptr) << c.name;
        // The main site may not exist at all; when it does, it must be marked blocked.
        if (CSite* main = world.web.GetMainSite()) {
            EXPECT_TRUE(main->IsBlocked()) << c.name;
        }
    }
}

TEST(WebTraverse, RobotsTxtOfTheMainSiteOnly) {
    // A non-default port, to check that the robots.txt URL keeps it.
    const std::string site = "http://www.example.com:8080/";
    CrawlWorld world;
    world.Page(site, "link /private/a.htm\nlink https://www.example.com:8080/private/b.htm\n"
                     "link /public/a.htm\nlink http://other.example.org/\n");
    world.parser.disallowed = {site + "private*"};
    // robots.txt is read once, only for the main site, although the start page links to another
    // host.
    world.Crawl(site);
    // The port belongs to the server whose robots.txt counts.
    EXPECT_EQ(world.parser.robotsRequests, std::vector<std::string>{site + "robots.txt"});
    const auto& statuses = world.host.Statuses();
    EXPECT_TRUE(std::any_of(statuses.begin(), statuses.end(), [](const auto& status) {
        return status.second == "Looking for robots.txt...";
    }));
    // Neither private link becomes a page; public/a.htm does.
    EXPECT_EQ(world.PageUrls(), (std::vector<std::string>{site, site + "public/a.htm"}));

    CrawlWorld off;
    // With the robot protocol off, no robots.txt is requested.
    off.prefs.UseRobotProtocol = 0;
    off.Page(site, "title Home\n");
    off.Crawl(site);
    EXPECT_TRUE(off.parser.robotsRequests.empty());
    EXPECT_EQ(off.PageUrls(), std::vector<std::string>{site});
}

TEST(WebTraverse, AMissingStartPageIsTheOnePageOfTheModel) {
    CrawlWorld world;
    // Nothing is scripted, so the start URL gets the fake 404 reply, yet it stays as the model's
    // only page and a tree is still built.
    world.Crawl(kSite);
    EXPECT_EQ(world.PageUrls(), std::vector<std::string>{kSite});
    CPage* home = world.Find(kSite);
    EXPECT_EQ(home->GetStatus(), 404);
    EXPECT_EQ(home->GetTitle().View(), "Not Found");
    EXPECT_NE(world.web.GetWebStruct(), nullptr);
    EXPECT_TRUE(CheckModelInvariants(world.web).empty());
}

TEST(WebTraverse, StartPageModeAddsThePageAndFetchesNothing) {
    CrawlWorld world;
    ScriptSmallSite(world);
    // The start-page mode stops after adding the start page: no download and no tree.
    world.Crawl(kSite, kModeStartPage);
    EXPECT_EQ(world.PageUrls(), std::vector<std::string>{kSite});
    EXPECT_TRUE(world.browser.requests.empty());
    EXPECT_EQ(world.web.GetWebStruct(), nullptr);
}

TEST(WebTraverse, StopDuringAPageStillFinishesWhatWasFound) {
    CrawlWorld world;
    ScriptSmallSite(world);
    // The hook runs before the fake browser picks its reply, so setting the stopping state while
    // a.htm is requested turns that reply into kStatusNotVisited.
    world.browser.onDownload = [](const std::string& url) {
        if (url == kSite + "a.htm")
            g_appState = kAppStopping;
    };
    world.Crawl(kSite);
    // Only home and a.htm were requested; b.htm never was.
    EXPECT_EQ(world.browser.requests.size(), 2u);
    // Stopped inside its body: not fetched, so still unvisited.
    EXPECT_EQ(world.Find(kSite + "a.htm")->GetStatus(), kStatusNotVisited);
    // Both pages that were found but not fetched carry the Unvisited title and status text.
    for (const char* name : {"a.htm", "b.htm"}) {
        CPage* page = world.Find(kSite + name);
        EXPECT_EQ(page->GetTitle().View(), "Unvisited") << name;
        EXPECT_EQ(page->GetStoredStatusText().View(), "Unvisited") << name;
    }
    EXPECT_NE(world.web.GetWebStruct(), nullptr);
    EXPECT_TRUE(CheckModelInvariants(world.web).empty());
}

TEST(WebTraverse, AnUnexpectedErrorIsHeldUntilTheTreeIsBuilt) {
    CrawlWorld world;
    ScriptSmallSite(world);
    // The hook throws while b.htm downloads; the test expects the walk to surface it as CMsgError.
    world.browser.onDownload = [](const std::string& url) {
        if (url == kSite + "b.htm")
            throw std::runtime_error("broken");
    };
    EXPECT_THROW(world.Crawl(kSite), CMsgError);
    // Even so the tree is built and the kind reset, and c.htm, found from a.htm before the throw
    // but never fetched, reads Unvisited.
    EXPECT_NE(world.web.GetWebStruct(), nullptr);
    EXPECT_EQ(world.walk.GetTraverseKind(), kKindNone);
    EXPECT_EQ(world.Find(kSite + "c.htm")->GetTitle().View(), "Unvisited");
}

TEST(WebTraverse, AnUpdateKeepsThePagesAndTheirLinks) {
    CrawlWorld world;
    ScriptSmallSite(world);
    world.Crawl(kSite);
    CPage* home = world.Find(kSite);
    // The id counter is kept to show that later re-checks allocate no new page ids.
    const int ids = world.web.GetMainSite()->GetPageIdCounter();
    const CLink* firstLink = home->GetOutLinks().front().get();

    // Two runs, so an update over an already updated model is checked as well.
    for (int run = 0; run < 2; ++run) {
        world.Crawl(kSite, world.web.GetTraverseMode(), kKindRecheck);
        EXPECT_EQ(world.PageUrls().size(), 5u);
        EXPECT_EQ(world.Find(kSite), home);
        // The same link objects, and one start link however many updates.
        EXPECT_EQ(home->GetOutLinks().front().get(), firstLink);
        // Four out-links, for a, b, the mailto and the other host, none doubled by the update.
        EXPECT_EQ(home->GetOutLinks().size(), 4u);
        const auto& in = home->GetInLinks();
        // The start link is the only in-link with no source page; each Crawl makes a new one, and
        // just one may remain.
        EXPECT_EQ(
            std::count_if(in.begin(), in.end(), [](const CLink* l) { return !l->GetSourcePage(); }),
            1);
        EXPECT_EQ(world.web.GetMainSite()->GetPageIdCounter(), ids);
        int links = 0;
        // The stored link count must equal a recount over all pages.
        world.web.CountPagesAndLinks(links);
        EXPECT_EQ(world.web.GetLinkCount(), links);
        EXPECT_TRUE(CheckModelInvariants(world.web).empty());
    }
    // A link that went away is removed; a new one adds its page.
    world.Page(kSite + "a.htm", "title A\nlink d.htm\n");
    world.Page(kSite + "d.htm", "title D\n");
    world.Crawl(kSite, world.web.GetTraverseMode(), kKindRecheck);
    CPage* a = world.Find(kSite + "a.htm");
    ASSERT_EQ(a->GetOutLinks().size(), 1u);
    EXPECT_EQ(a->GetOutLinks()[0]->GetUrl().View(), kSite + "d.htm");
    EXPECT_EQ(world.Find(kSite + "d.htm")->GetTitle().View(), "D");
    EXPECT_TRUE(CheckModelInvariants(world.web).empty());
}

TEST(WebTraverse, APageNeverFetchedIsHandedOutButNotCollected) {
    CrawlWorld world;
    ScriptSmallSite(world);
    world.Crawl(kSite);
    // c.htm, marked not collected, must be handed out but not downloaded, so four of the five
    // pages are requested.
    world.Find(kSite + "c.htm")->SetStatus(kStatusNotCollected);
    world.browser.requests.clear();
    world.Crawl(kSite, kModeMainSite, kKindRecheck);
    EXPECT_EQ(world.browser.RequestCount(kSite + "c.htm"), 0);
    EXPECT_EQ(world.browser.requests.size(), 4u);
}

// A clock the test moves.
class ManualClock : public IClock {
public:
    // Installs itself as the global clock for its lifetime and removes itself on destruction, so
    // no test sees another's clock.
    ManualClock() { SetClock(this); }
    ~ManualClock() override { SetClock(nullptr); }
    uint64_t NowMs() const override { return now; }
    // Milliseconds, moved by hand through this field.
    uint64_t now = 1'000'000;
};

TEST(WebTraverse, OldCheckTextsOfVisitedPagesAreDropped) {
    ManualClock clock;
    CrawlWorld world;
    ScriptSmallSite(world);
    // The start-page mode leaves only home; a.htm is then added by hand so the site holds two
    // unvisited pages.
    world.Crawl(kSite, kModeStartPage);
    world.walk.AddLink(*world.Find(kSite),
                       std::make_unique<CLink>(kLinkAnchor, "a.htm", world.Find(kSite)));
    world.web.SetTraverseMode(kModeMainSite);
    CSite& site = *world.web.GetMainSite();
    // Each call hands out the next unvisited page and marks it visited, as the null result after
    // two calls shows.
    CPage* home = site.GetNextUnvisitedPage();
    const uint64_t now = GetCurrentFileTime();
    // Home's check text is stamped 61 seconds before now and page 1's at now; the clock then moves
    // on ten seconds.
    home->SetCheckText("old", now - 61 * kFileTimeUnitsPerSecond);
    site.GetPages()[1]->SetCheckText("fresh", now);
    clock.now += 10'000;
    // Handing out the next page drops the old check text of the visited home page but keeps the
    // fresh one.
    EXPECT_EQ(site.GetNextUnvisitedPage(), site.GetPages()[1].get());
    EXPECT_TRUE(home->GetCheckText().empty());
    EXPECT_EQ(site.GetPages()[1]->GetCheckText(), "fresh");
    EXPECT_EQ(site.GetNextUnvisitedPage(), nullptr);
    // ClearVisited makes every page unvisited again, so home comes first once more.
    site.ClearVisited();
    EXPECT_EQ(site.GetNextUnvisitedPage(), home);
}

TEST(WebTraverse, InTheAllSitesModeOtherSitesGetTheirPagesAndFragmentsBringAPageBack) {
    const std::string other = "http://other.example.org/";
    struct Case {
        int externalPages;
        std::vector<std::string> pages;
    };
    // With a limit of 1 only x.htm of the other site becomes a page; with 2, y.htm follows it.
    const Case cases[] = {
        {1, {kSite, kSite + "a.htm", other + "x.htm"}},
        {2, {kSite, kSite + "a.htm", other + "x.htm", other + "y.htm"}},
    };
    for (const Case& c : cases) {
        CrawlWorld world;
        world.prefs.MaxExternalPageCount = c.externalPages;
        world.Page(kSite, "link a.htm\nlink " + other + "x.htm\nlink " + other + "y.htm\n");
        // Reaches the visited home page again through a fragment.
        world.Page(kSite + "a.htm", "link /#top\n");
        world.Page(other + "x.htm", "");
        world.Page(other + "y.htm", "");
        world.Crawl(kSite, kModeAllSites);
        EXPECT_EQ(world.PageUrls(), c.pages) << c.externalPages;

        // The first pass fetches every page once; the second fetches the
        // home page again, as a re-check that keeps its links.
        std::vector<std::string> fetched;
        for (const auto& request : world.browser.requests)
            fetched.push_back(request.url);
        // Expected: every page once in model order, then home again.
        std::vector<std::string> expected = c.pages;
        expected.push_back(kSite);
        EXPECT_EQ(fetched, expected) << c.externalPages;
        // The last request, the second-pass fetch of home, carries the re-check flag.
        EXPECT_NE(world.browser.requests.back().flags & kRequestRecheck, 0) << c.externalPages;
        CPage* home = world.Find(kSite);
        // Home keeps its three out-links through the re-check, and its reached-again flag is
        // cleared.
        EXPECT_EQ(home->GetOutLinks().size(), 3u) << c.externalPages;
        EXPECT_FALSE(home->HasFlag(kPageReachedAgain)) << c.externalPages;
        EXPECT_EQ(world.walk.GetTraverseKind(), kKindNone) << c.externalPages;
        EXPECT_TRUE(CheckModelInvariants(world.web).empty()) << c.externalPages;
    }
}

// The second pass takes the pages reached again in the order they were
// found, whatever order the fragments reached them in.
TEST(WebTraverse, InTheAllSitesModePagesReachedAgainComeBackInTheOrderFound) {
    CrawlWorld world;
    world.Page(kSite, "link a.htm\nlink b.htm\n");
    world.Page(kSite + "a.htm", "");
    world.Page(kSite + "b.htm", "link a.htm#x\nlink /#top\n");
    world.Crawl(kSite, kModeAllSites);
    std::vector<std::string> fetched;
    for (const auto& request : world.browser.requests)
        fetched.push_back(request.url);
    // b.htm reaches a.htm before home, yet the second pass fetches home and then a.htm, their
    // order in the model.
    EXPECT_EQ(fetched, (std::vector<std::string>{kSite, kSite + "a.htm", kSite + "b.htm", kSite,
                                                 kSite + "a.htm"}));
    for (const auto& page : world.web.GetMainSite()->GetPages())
        EXPECT_FALSE(page->HasFlag(kPageReachedAgain)) << page->GetUrl().View();
}

// The first pass hands out the pages of the first site in the web's order
// that has one left, so a site that grows again after it ran out (here the
// main site, through a link found while an external page downloads) comes
// back before the sites after it.
TEST(WebTraverse, InTheAllSitesModeTheFirstPassTakesTheFirstSiteWithAPageLeft) {
    const std::string one = "http://one.example.org/";
    const std::string two = "http://two.example.org/";
    const std::string three = "http://three.example.org/";
    CrawlWorld world;
    world.prefs.MaxExternalPageCount = 2;
    world.Page(kSite,
               "link a.htm\nlink " + one + "x.htm\nlink " + two + "y.htm\nlink " + one + "z.htm\n");
    world.Page(kSite + "a.htm", "link " + three + "q.htm\n");
    world.Page(kSite + "late.htm", "");
    for (const std::string& url : {one + "x.htm", one + "z.htm", two + "y.htm", three + "q.htm"})
        world.Page(url, "");
    // While one's x.htm downloads, the hook adds a main-site link to late.htm, so the main site
    // has a page left again.
    world.browser.onDownload = [&](const std::string& url) {
        if (url != one + "x.htm")
            return;
        CPage* page = world.Find(url);
        world.walk.AddLink(*page, std::make_unique<CLink>(kLinkAnchor, kSite + "late.htm", page));
    };
    world.Crawl(kSite, kModeAllSites);

    std::vector<std::string> fetched;
    for (const auto& request : world.browser.requests)
        fetched.push_back(request.url);
    // Trace: the main site gives home and a.htm; one.example.org, the first site then with pages,
    // gives x.htm; late.htm of the main site comes back before one's z.htm; then two and three
    // follow in the order their sites were found.
    EXPECT_EQ(fetched,
              (std::vector<std::string>{kSite, kSite + "a.htm", one + "x.htm", kSite + "late.htm",
                                        one + "z.htm", two + "y.htm", three + "q.htm"}));
    world.web.ForEachPage([](CPage& page) { EXPECT_FALSE(page.HasFlag(kPageVisited)); });
    EXPECT_TRUE(CheckModelInvariants(world.web).empty());
}

TEST(WebTraverse, InTheAllSitesModeAWebPageGetsNoPageForALocalFile) {
    CrawlWorld world;
    // A file: link on a web page yields no page, even in the all-sites mode.
    world.Page(kSite, "link file:///etc/passwd\nlink a.htm\n");
    world.Crawl(kSite, kModeAllSites);
    EXPECT_EQ(world.PageUrls(), (std::vector<std::string>{kSite, kSite + "a.htm"}));
}

} // namespace
