// An update of a crawled model: which links a page keeps, finds again, gains
// and loses, in which order, and how a stop during a long update ends.
#include "foundation/AppHost.h"
#include "harness/TempDir.h"
#include "site/model/ModelInvariants.h"
#include "site/parse/IPageParser.h"
#include "support/CrawlWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

const std::string kSite = "http://www.example.com/";

// Every page with its in-link count and its out-links in order: the texts
// a link compares by and the page it leads to.
std::string OutLinkListing(const CWeb& web) {
    std::string listing;
    web.ForEachPage([&listing](CPage& page) {
        listing += std::string(page.GetUrl().View()) + " in " +
                   std::to_string(page.GetInLinks().size()) + '\n';
        for (const auto& link : page.GetOutLinks()) {
            const CPage* target = link->GetTargetPage();
            listing += "  " + std::string(link->GetUrl().View()) + " | " +
                       std::string(link->GetHref().View()) + " | " +
                       std::string(link->GetAlias().View()) + " -> " +
                       (target ? std::string(target->GetUrl().View()) : "-") + '\n';
        }
    });
    return listing;
}

// Links that differ only in a fragment, a trailing '/', letter case or an
// alias, repeats, and links that go away or come new, in a walk of one site
// and of all sites, with the server telling letter case apart or not.
std::string UpdateEveryKindOfLink(TraverseMode mode, bool caseInsensitive) {
    CrawlWorld world;
    const int flags = caseInsensitive ? kHeaderCaseInsensitive : 0;
    auto page = [&world, flags](const std::string& url, const std::string& body) {
        world.Reply(url, FakeReply{200, "text/html", body, flags});
    };
    page(kSite, "link a.htm\nlink a.htm#top\nlink A.htm\nlink b/\nlink b\nlink c.htm\n"
                "link c.htm\nlink gone.htm\nlink http://other.example.org/Y.htm\n"
                "link mailto:me@example.com\nlink d//\nlink e.htm\nlink f.htm#x\n");
    page(kSite + "a.htm", "link /\nlink b/#z\nlink f.htm\n");
    page(kSite + "b/", "link ../a.htm#top\n");
    world.Crawl(kSite, mode);
    // An alias that a redirect gave one link, and one given to a page.
    CPage* home = world.Find(kSite);
    for (const auto& link : home->GetOutLinks())
        if (link->GetUrl().View() == kSite + "e.htm")
            link->SetAlias(kSite + "moved.htm");
    if (CPage* c = world.Find(kSite + "c.htm"))
        c->OnRedirect(kSite + "C2.htm");
    std::string listing = OutLinkListing(world.web);

    page(kSite, "link a.htm#other\nlink B\nlink d/\nlink moved.htm\nlink c.htm#x\n"
                "link C2.htm\nlink new.htm\nlink new.htm\nlink NEW.htm#y\nlink F.HTM\n"
                "link http://other.example.org/y.htm\nlink mailto:ME@example.com\n"
                "link x.htm?q=1\nlink d//\n");
    page(kSite + "a.htm", "link b/#z\nlink b//\nlink /#top\n");
    world.Crawl(kSite, mode, kKindRecheck);
    EXPECT_TRUE(CheckModelInvariants(world.web).empty());
    return listing + "update\n" + OutLinkListing(world.web);
}

// The listings were made with the update that compared each link found with
// every link the page had.
TEST(WebRecheck, AnUpdateKeepsAddsAndRemovesLinksAsAScanOfAllWould) {
    const fs::path fixtures = fs::path(ZELVARO_TEST_SOURCE_DIR) / "fixtures";
    std::string actual;
    for (const TraverseMode mode : {kModeMainSite, kModeAllSites})
        for (const bool caseInsensitive : {true, false})
            actual += "mode " + std::to_string(mode) + " case-insensitive " +
                      std::to_string(caseInsensitive) + '\n' +
                      UpdateEveryKindOfLink(mode, caseInsensitive);
    EXPECT_EQ(actual, ReadFileBytes(fixtures / "update.listing"));
}

// A site file holds as many links as a crawl may keep: the update of its
// pages must still find their links again rather than lose them all.
TEST(WebRecheck, AnUpdateAtTheLinkLimitKeepsTheLinksItFindsAgain) {
    CrawlWorld world;
    world.prefs.CrawlDepth = 0;
    world.Page(kSite, "link a.htm\nlink b.htm\nlink c.htm\n");
    world.Crawl(kSite);
    // An update starts counting from the links the pages hold.
    world.prefs.MaxLinkCount = long(world.Find(kSite)->GetOutLinks().size());

    world.Page(kSite, "link c.htm\nlink new.htm\nlink a.htm\n");
    world.Crawl(kSite, kModeMainSite, kKindRecheck);
    std::string kept;
    for (const auto& link : world.Find(kSite)->GetOutLinks())
        kept += std::string(link->GetUrl().View()) + ' ';
    // b is gone from the page; the new link is one too many.
    EXPECT_EQ(kept, kSite + "a.htm " + kSite + "c.htm ");
    EXPECT_TRUE(CheckModelInvariants(world.web).empty());
}

// Reads links as the page parser does, until the crawl stops, and stops
// the crawl itself halfway through the page.
class StoppingParser : public IPageParser {
public:
    explicit StoppingParser(int links) : m_links(links) {}
    void ParseFile(CPage& page, const std::string&, IWalkContext& walk) override {
        for (int i = 0; i < m_links && !IsAppStopping(); ++i) {
            walk.AddLink(page, std::make_unique<CLink>(kLinkAnchor,
                                                       "p" + std::to_string(i) + ".htm", &page));
            if (stopAt == i)
                g_appState = kAppStopping;
        }
    }
    void ReadRobotsTxt(CSite&, const CLink&, IWalkContext&) override {}
    int stopAt = -1;

private:
    int m_links;
};

TEST(WebRecheck, AStopDuringTheUpdateOfAPageOfManyLinksEndsItAndLosesNoLink) {
    constexpr int kLinks = 40000;
    CrawlWorld world;
    world.prefs.CrawlDepth = 0;
    world.Page(kSite, "");
    StoppingParser parser(kLinks);
    CGlobalInstall<IPageParser> installParser(g_thePageParser, parser);
    world.Crawl(kSite);
    CPage* home = world.Find(kSite);
    ASSERT_EQ(home->GetOutLinks().size(), std::size_t(kLinks));

    parser.stopAt = kLinks / 4;
    const auto started = std::chrono::steady_clock::now();
    world.Crawl(kSite, kModeMainSite, kKindRecheck);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    // What the stopped parse did not reach was not found missing.
    EXPECT_EQ(home->GetOutLinks().size(), std::size_t(kLinks));
    EXPECT_TRUE(CheckModelInvariants(world.web).empty());

    // The next update, not stopped, finds them all again.
    g_appState = kAppCrawling;
    parser.stopAt = -1;
    world.Crawl(kSite, kModeMainSite, kKindRecheck);
    EXPECT_EQ(home->GetOutLinks().size(), std::size_t(kLinks));
    for (const auto& link : home->GetOutLinks())
        EXPECT_FALSE(link->HasFlag(kLinkFoundAgain));
}

} // namespace
