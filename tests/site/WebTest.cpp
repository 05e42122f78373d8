/*
 * Tests CWeb, the container for a crawl's sites, pages and links. The link registry is keyed by
 * URL and alias: a later link takes a key only while the key's current link has no target page,
 * and a link leaves only the keys it holds. Other tests cover per-site letter case, blocked
 * addresses built from prefs and added patterns, and page creation limited by traverse mode, page
 * count and depth. The rest cover page ids, counts and visits, model parts asking their own web,
 * status and MIME pictures, and Clear.
 */
#include "foundation/BuiltinPictures.h"
#include "site/model/ModelInvariants.h"
#include "support/ModelWorld.h"

#include <gtest/gtest.h>

namespace {

TEST(Web, RegistryKeepsALinkWithATargetAndReplacesOneWithout) {
    ModelWorld world;
    CPage* home = world.Start("http://www.example.com/");
    CWeb& web = world.web;

    // Keys: URL and alias; a present key goes to a later link only while
    // its link leads nowhere.
    CLink first(kLinkAnchor, "http://www.example.com/a.htm", home);
    CLink second(kLinkAnchor, "http://www.example.com/a.htm", home);
    web.RegisterLink(first);
    web.RegisterLink(second);
    EXPECT_EQ(web.LookupLink(first), &second);
    first.SetTargetPage(home);
    web.RegisterLink(first);
    CLink third(kLinkAnchor, "http://www.example.com/a.htm", home);
    web.RegisterLink(third);
    EXPECT_EQ(web.LookupLink(third), &first);

    // A link leaves exactly the keys it holds, whatever it became since.
    first.SetAlias("http://www.example.com/alias/");
    web.RegisterLink(first);
    const CLink byAlias(kLinkAnchor, "http://www.example.com/alias/", nullptr);
    EXPECT_EQ(web.LookupLink(byAlias), &first);
    first.SetAlias("");
    web.UnregisterLink(first);
    EXPECT_EQ(web.LookupLink(byAlias), nullptr);
    EXPECT_EQ(web.LookupLink(third), nullptr);
    EXPECT_TRUE(CheckModelInvariants(web).empty());
}

TEST(Web, ALinkThatDiesLeavesOnlyTheKeysItStillHolds) {
    ModelWorld world;
    CPage* home = world.Start("http://www.example.com/");
    CWeb& web = world.web;
    const CLink byUrl(kLinkAnchor, "http://www.example.com/b.htm", nullptr);
    const CLink byAlias(kLinkAnchor, "http://www.example.com/b/", nullptr);

    // The second link takes the URL key from the first, which keeps its
    // alias: the first one's death takes only the alias.
    CLink kept(kLinkAnchor, "http://www.example.com/b.htm", home);
    {
        CLink dying(kLinkAnchor, "http://www.example.com/b.htm", home);
        dying.SetAlias("http://www.example.com/b/");
        web.RegisterLink(dying);
        web.RegisterLink(kept);
        EXPECT_EQ(web.LookupLink(byUrl), &kept);
        EXPECT_EQ(web.LookupLink(byAlias), &dying);
    }
    EXPECT_EQ(web.LookupLink(byUrl), &kept);
    EXPECT_EQ(web.LookupLink(byAlias), nullptr);

    // A link that lost every key is entered nowhere: its death changes
    // nothing, and a later entry starts afresh.
    {
        CLink loser(kLinkAnchor, "http://www.example.com/c.htm", home);
        web.RegisterLink(loser);
        CLink winner(kLinkAnchor, "http://www.example.com/c.htm", home);
        winner.SetTargetPage(home);
        web.RegisterLink(winner);
        {
            CLink other(kLinkAnchor, "http://www.example.com/c.htm", home);
            web.RegisterLink(other); // refused: the key's link has a target
        }
        EXPECT_EQ(web.LookupLink(winner), &winner);
    }
    // The two keys left are the home page's own link and kept's b.htm key.
    EXPECT_EQ(web.GetRegistry().Size(), 2u); // the home page's own link and b.htm
    web.UnregisterLink(kept);
    EXPECT_EQ(web.GetRegistry().Size(), 1u);
    EXPECT_TRUE(CheckModelInvariants(web).empty());
}

// The case flag belongs to the site: when it is set, any spelling finds /About.htm, and when it is
// clear, only the exact spelling does.
TEST(Web, RegistryLetterCase) {
    ModelWorld world;
    CPage* home = world.Start("http://www.example.com/");
    CWeb& web = world.web;
    CPage* about = world.Link(home, "/About.htm");
    ASSERT_TRUE(about);

    const struct {
        bool caseInsensitive;
        const char* other;
        bool samePage;
    } cases[] = {
        {true, "/about.htm", true},
        {true, "/ABOUT.HTM", true},
        {false, "/About.htm", true},
        {false, "/about.htm", false},
    };
    for (const auto& c : cases) {
        web.SetCaseInsensitive(*web.GetMainSite(), c.caseInsensitive);
        const CLink link(kLinkAnchor, c.other, home);
        EXPECT_EQ(web.FindExistingPage(link) == about, c.samePage)
            << c.other << " case-insensitive " << c.caseInsensitive;
    }
    // Outside every site and without a source page: keys ignore case.
    CLink outside(kLinkAnchor, "http://Other.example.org/X", nullptr);
    outside.SetTargetPage(home);
    web.RegisterLink(outside);
    EXPECT_EQ(web.LookupLink(CLink(kLinkAnchor, "http://other.example.org/x", nullptr)), &outside);
    web.UnregisterLink(outside);
}

// After the flag is turned, the same spelling still finds the existing page, and no second page is
// made.
TEST(Web, TurningTheCaseFlagKeepsEveryPageFindable) {
    ModelWorld world;
    CPage* home = world.Start("http://www.example.com/");
    CPage* about = world.Link(home, "/About.htm");
    // The home page's server turns out to compare letter case.
    world.web.SetCaseInsensitive(*world.web.GetMainSite(), false);
    EXPECT_EQ(world.Link(home, "/About.htm"), about);
    EXPECT_EQ(world.web.CountPages(), 2);
    EXPECT_TRUE(CheckModelInvariants(world.web).empty());
}

// The entries include an empty one and a private pattern. When IgnoreCGIScripts is set, a cgi-bin
// or scripts folder in any letter case is blocked only when followed by '/', so /a/cgi-bin,
// cgibin.htm and xscripts pass. Endings such as .z and .exe are blocked in any case whatever the
// CGI setting, and a null link is never blocked.
TEST(Web, BlockedAddresses) {
    ModelWorld world;
    world.prefs.BlockedUrlList.SetEntries({"", "http://www.example.com/private*"});
    world.Start("http://www.example.com/");
    const struct {
        const char* url;
        bool cgi;
        bool blocked;
    } cases[] = {
        {"http://www.example.com/CGI-BIN/x", true, true},
        {"http://www.example.com/CGI-BIN/x", false, false},
        {"http://www.example.com/a/scripts/b", true, true},
        {"http://www.example.com/cgibin.htm", true, false},
        {"http://www.example.com/a/CgiBin/", true, true},
        {"http://www.example.com/a/cgi-bin", true, false},
        {"http://www.example.com/a/xscripts/b", true, false},
        {"http://www.example.com/file.z", false, true},
        {"http://www.example.com/FILE.Z", false, true},
        {"http://www.example.com/Setup.EXE", false, true},
        {"http://www.example.com/zip.htm", false, false},
        {"http://www.example.com/private/a.htm", false, true},
        {"http://www.example.com/public/a.htm", false, false},
    };
    for (const auto& c : cases) {
        world.prefs.IgnoreCGIScripts = c.cgi ? 1 : 0;
        const CLink link(kLinkAnchor, c.url, nullptr);
        EXPECT_EQ(world.web.IsBlocked(&link), c.blocked) << c.url << " cgi " << c.cgi;
    }
    EXPECT_EQ(world.web.GetBlockedPatterns().size(), 66u);
    EXPECT_FALSE(world.web.IsBlocked(nullptr));

    // A list that changes after it was used holds at once.
    const CLink page(kLinkAnchor, "http://www.example.com/page.htm", nullptr);
    const CLink other(kLinkAnchor, "http://www.example.com/other.html", nullptr);
    EXPECT_FALSE(world.web.IsBlocked(&page));
    world.web.AddBlockedPattern(std::make_unique<CLink>(kLinkPattern, "*page.htm", nullptr));
    EXPECT_TRUE(world.web.IsBlocked(&page));
    world.prefs.BlockedUrlList.SetEntries({"*/OTHER*"});
    world.web.BuildBlockedList();
    EXPECT_FALSE(world.web.IsBlocked(&page));
    EXPECT_TRUE(world.web.IsBlocked(&other));
    world.web.Clear();
    EXPECT_FALSE(world.web.IsBlocked(&other));
}

// A pattern of "*" also blocks the start page, so Start returns null. The main site still exists
// but holds no pages.
TEST(Web, AStarBlocksTheStartPage) {
    ModelWorld world;
    world.prefs.BlockedUrlList.SetEntries({"*"});
    EXPECT_EQ(world.Start("http://www.example.com/"), nullptr);
    ASSERT_TRUE(world.web.GetMainSite());
    EXPECT_TRUE(world.web.GetMainSite()->GetPages().empty());
}

// In main-site mode the link to another host creates its site but no page, while the link itself
// still counts. In all-sites mode the other site takes pages up to the external limit.
TEST(Web, PagesOnlyOnTheMainSiteOutsideModeFour) {
    ModelWorld world;
    CPage* home = world.Start("http://www.example.com/");
    EXPECT_EQ(world.Link(home, "http://other.example.org/x"), nullptr);
    EXPECT_EQ(world.web.GetSites().size(), 2u);
    EXPECT_TRUE(world.web.GetSites()[1]->GetPages().empty());
    EXPECT_EQ(world.web.GetLinkCount(), 2); // the start link and the external one

    ModelWorld all;
    CPage* allHome = all.Start("http://www.example.com/", kModeAllSites);
    EXPECT_NE(all.Link(allHome, "http://other.example.org/x"), nullptr);
    // MaxExternalPageCount 1: the other site takes one page only.
    EXPECT_EQ(all.Link(allHome, "http://other.example.org/y"), nullptr);
    EXPECT_EQ(all.web.GetSites()[1]->GetPages().size(), 1u);
}

// With a limit of two pages, b.htm is refused. A repeated link to a known page returns that page
// but adds no in-link, so a keeps one. A depth limit of 0 allows only the start page.
TEST(Web, LimitsOfPagesAndDepth) {
    ModelWorld world;
    world.prefs.MaxPageCount = 2;
    CPage* home = world.Start("http://www.example.com/");
    CPage* a = world.Link(home, "a.htm");
    ASSERT_TRUE(a);
    EXPECT_EQ(world.web.GetPageCount(), 2);
    EXPECT_EQ(world.Link(home, "b.htm"), nullptr);
    // A known page is still its links' target, without a new in-link.
    EXPECT_EQ(world.Link(home, "a.htm"), a);
    EXPECT_EQ(a->GetInLinks().size(), 1u);

    ModelWorld shallow;
    CPage* top = shallow.Start("http://www.example.com/");
    shallow.web.SetDepthLimit(0);
    EXPECT_EQ(shallow.Link(top, "a.htm"), nullptr);
    EXPECT_EQ(shallow.web.CountPages(), 1);
}

// Ids are given in creation order across all sites, 1 to 3 here, and an unused id finds nothing.
TEST(Web, PageIdsAreUniqueAcrossSites) {
    ModelWorld world;
    CPage* home = world.Start("http://www.example.com/", kModeAllSites);
    CPage* a = world.Link(home, "a.htm");
    CPage* b = world.Link(home, "http://other.example.org/");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(home->GetPageId(), 1);
    EXPECT_EQ(a->GetPageId(), 2);
    EXPECT_EQ(b->GetPageId(), 3);
    EXPECT_EQ(world.web.FindPageById(3), b);
    EXPECT_EQ(world.web.FindPageById(4), nullptr);
}

// An empty web gives zero everywhere, and CountPagesAndLinks overwrites the -1. In the second
// world the three links between pages give links == 3, and a page with status 302 is counted among
// the status 200 pages.
TEST(Web, CountsAndVisits) {
    ModelWorld empty;
    int links = -1;
    EXPECT_EQ(empty.web.CountPages(), 0);
    EXPECT_EQ(empty.web.CountPagesAndLinks(links), 0);
    EXPECT_EQ(links, 0);
    EXPECT_EQ(empty.web.CountPagesWithStatus(kStatusNotVisited), 0);
    int calls = 0;
    empty.web.ForEachPage([&calls](CPage&) { ++calls; });
    EXPECT_EQ(calls, 0);

    ModelWorld world;
    CPage* home = world.Start("http://www.example.com/");
    CPage* a = world.Link(home, "a.htm");
    CPage* b = world.Link(home, "b.htm");
    world.Link(a, "b.htm");
    home->GetHeaders().status = 200;
    a->GetHeaders().status = 302; // counts as 200
    EXPECT_EQ(world.web.CountPagesWithStatus(200), 2);
    EXPECT_EQ(world.web.CountPagesWithStatus(kStatusNotVisited), 1);
    EXPECT_EQ(world.web.CountPagesAndLinks(links), 3);
    EXPECT_EQ(links, 3);
    EXPECT_EQ(b->GetInLinks().size(), 2u);
}

// Links, pages and sites ask the web that holds them for its walk mode and
// main site, also when that web is not the program's and after its model
// moved to another web.
TEST(Web, PartsOfAModelAskTheWebThatHoldsThem) {
    // start sets the mode, adopts a start link and adds its target page through a walk with no
    // browser. IsFollowable for an image link and the keeping of an HTML-error status both depend
    // on the mode of the web holding the page: both hold in all-sites mode. After TakeModelFrom,
    // the pages answer by the new web's mode, and the old web has no main site.
    RecordingAppHost host;
    CPrefs prefs{"scope-test"};
    CGlobalInstall<CPrefs> installPrefs(g_thePrefs, prefs);
    const auto start = [](CWeb& web, TraverseMode mode) {
        web.SetTraverseMode(mode);
        CLink* link = web.AdoptStartLink(
            std::make_unique<CLink>(kLinkAnchor, "http://www.example.com/", nullptr));
        CPage* home = CWebWalk(web, nullptr).AddLinkTarget(link);
        home->SetStatus(kStatusOk);
        return home;
    };
    CWeb allSites;
    CWeb mainSite;
    CPage* const wide = start(allSites, kModeAllSites);
    CPage* const narrow = start(mainSite, kModeMainSite);
    for (CPage* home : {wide, narrow}) {
        const bool all = home == wide;
        EXPECT_TRUE(home->GetSite()->IsMainSite());
        EXPECT_EQ(CLink(kLinkImage, "pic.gif", home).IsFollowable(), all);
        home->SetStatus(kStatusHtmlError);
        EXPECT_EQ(home->GetStatus(), all ? int(kStatusHtmlError) : int(kStatusOk));
    }

    CWeb moved;
    moved.TakeModelFrom(allSites);
    ASSERT_EQ(moved.GetMainSite(), wide->GetSite());
    EXPECT_TRUE(wide->GetSite()->IsMainSite());
    EXPECT_EQ(wide->GetSite()->GetTraverseMode(), kModeAllSites);
    moved.SetTraverseMode(kModeMainSite);
    EXPECT_FALSE(CLink(kLinkImage, "pic.gif", wide).IsFollowable());
    EXPECT_EQ(allSites.GetMainSite(), nullptr);
}

TEST(Web, PlaceholderAndDocumentPictures) {
    ModelWorld world;
    // Pictures are loaded first. Several icon numbers share one picture, so each number is
    // compared with the resource the table lists.
    world.web.LoadBitmaps();
    const struct {
        int icon;
        unsigned id;
    } cases[] = {{0, 50026}, {1, 50026}, {5, 50026}, {2, 50025}, {4, 50025}, {10, 50025},
                 {3, 50023}, {6, 50021}, {7, 50022}, {8, 50024}, {9, 50020}};
    for (const auto& c : cases)
        EXPECT_EQ(world.web.GetStatusBitmap(c.icon), LoadBitmapResource(c.id)) << c.icon;

    // MIME lookup ignores letter case and any parameters after ';', and a type with no picture,
    // such as text/html, gives null.
    const QImage* pdf = world.web.GetMimeBitmap("Application/PDF");
    ASSERT_TRUE(pdf);
    EXPECT_EQ(*pdf, LoadBitmapResource(50027));
    EXPECT_EQ(*world.web.GetMimeBitmap("application/vnd.ms-excel; charset=x"),
              LoadBitmapResource(50067));
    EXPECT_EQ(world.web.GetMimeBitmap("text/html"), nullptr);
}

// Clear removes pages, sites and registry keys but keeps the depth limit and traverse mode for the
// next crawl.
TEST(Web, ClearKeepsLimitsAndMode) {
    ModelWorld world;
    CPage* home = world.Start("http://www.example.com/");
    world.Link(home, "a.htm");
    world.web.SetDepthLimit(5);
    world.web.Clear();
    EXPECT_EQ(world.web.CountPages(), 0);
    EXPECT_EQ(world.web.GetMainSite(), nullptr);
    EXPECT_EQ(world.web.GetRegistry().Size(), 0u);
    EXPECT_EQ(world.web.GetDepthLimit(), 5);
    EXPECT_EQ(world.web.GetTraverseMode(), kModeMainSite);
}

} // namespace
