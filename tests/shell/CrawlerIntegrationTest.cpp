// The crawl control over the real walk and download layer, served by a
// loopback server, with fake site maps and a window that records.
#include "checking/RuleSet.h"
#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "harness/CrawlLayers.h"
#include "harness/LoopbackServer.h"
#include "harness/TempDir.h"
#include "shell/Crawler.h"
#include "shell/ShellUi.h"
#include "site/model/Link.h"
#include "site/model/Site.h"
#include "site/model/Web.h"
#include "support/RecordingAppHost.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The maps as the crawl drives them: one current map or none.
class FakeDocumentMaps : public IDocumentMaps {
public:
    bool HasCurrentMap() const override { return current; }
    // The result says whether a map will be drawn: always for a new map, and otherwise only when a
    // current map exists.
    bool PrepareMap(CrawlKind kind) override {
        calls.push_back("prepare " + std::to_string(kind));
        // Kinds 2 and 3 take the current map's style.
        prepared = kind == kCrawlNewMap || current;
        if (kind != kCrawlUpdate)
            current = false; // the walk will clear the pages it draws
        return prepared;
    }
    // The template error is thrown after the call is recorded, so the map stays not current and
    // the crawl sees a drawing failure.
    void MakePreparedMap() override {
        calls.push_back("make");
        if (failMake)
            throw CTemplateError(ERR_BAD_TEMPLATE, "/t/Template.htm", ERR_HERE);
        current = true;
        prepared = false;
    }
    void DiscardPreparedMap() override { prepared = false; }
    void Regenerate() override {}
    // A new map's crawl is expected to show it with 512.
    void ShowInBrowser(int flags) override { calls.push_back("show " + std::to_string(flags)); }
    void Open(const std::string&) override {}
    void Save(const std::string&) override {}
    std::string GetMapPagePath() const override { return {}; }
    std::string GetSiteFilePath() const override { return {}; }

    bool current = false;
    bool prepared = false;
    bool failMake = false;
    std::vector<std::string> calls;
};

class RecordingShellUi : public IShellUi {
public:
    // The object installs itself as the shell UI for its lifetime, and records tree, popup-closer
    // and problems events in the order the crawl sends them.
    RecordingShellUi() { SetShellUi(this); }
    ~RecordingShellUi() override { SetShellUi(nullptr); }
    void FillTree(bool fill) override { events.push_back(fill ? "fill" : "empty"); }
    void StartPopupCloser() override { events.push_back("closer on"); }
    void StopPopupCloser() override { events.push_back("closer off"); }
    void ShowProblemsDialog() override { events.push_back("problems"); }
    std::string GetCurrentUrl() const override { return {}; }
    void Navigate(const std::string&, int) override {}
    std::string GetAddressText() const override { return {}; }
    bool IsAddressEdited() const override { return false; }
    std::vector<std::string> events;
};

// A loopback port nothing listens on: one the system just gave and took back.
int UnusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The port arrives in network byte order.
    return ntohs(address.sin_port);
}

// SetUp serves a home page linking one other page, so a full walk finds two pages. The crawling
// state is set for each test, and TearDown puts it back to idle for later tests.
class CrawlerTest : public testing::Test, protected CrawlLayers {
protected:
    void SetUp() override {
        ASSERT_TRUE(control.Init());
        server.On(
            "/", LoopbackReply{200, "text/html", {}, "<title>Home</title><a href=\"a.htm\">A</a>"});
        server.On("/a.htm", LoopbackReply{200, "text/html", {}, "<title>A</title>"});
        g_appState = kAppCrawling;
    }
    void TearDown() override { g_appState = kAppIdle; }

    bool Crawl(const std::string& url, CrawlKind kind) {
        // A new crawler is made for each call, so a test that replaces traverse first changes the
        // walk of every later call.
        return CCrawler(url, maps, traverse).Crawl(kind);
    }

    RecordingAppHost host;
    LoopbackServer server;
    FakeDocumentMaps maps;
    RecordingShellUi ui;
    std::vector<std::string> walks;
    // The walk's mode and kind are recorded as numbers before the real walk runs; a new map
    // records "2,1".
    CCrawler::Traverse traverse = [this](std::unique_ptr<CLink> start, TraverseMode mode,
                                         TraverseKind kind) {
        walks.push_back(std::to_string(mode) + "," + std::to_string(kind));
        web.Traverse(std::move(start), mode, kind);
    };
};

// A new map and a rebuild take the main-site mode with a new walk, whatever the current mode. An
// update keeps the current mode and rechecks.
TEST(CrawlerKindsTest, KindsChooseTheWalkAndTheStyle) {
    const struct {
        CrawlKind kind;
        TraverseMode current;
        TraverseMode mode;
        TraverseKind walk;
    } cases[] = {
        {kCrawlNewMap, kModeAllSites, kModeMainSite, kKindNew},
        {kCrawlUpdate, kModeStartPage, kModeStartPage, kKindRecheck},
        {kCrawlUpdate, kModeAllSites, kModeAllSites, kKindRecheck},
        {kCrawlRebuild, kModeStartPage, kModeMainSite, kKindNew},
    };
    for (const auto& c : cases) {
        const auto [mode, walk] = CCrawler::TraverseArguments(c.kind, c.current);
        EXPECT_EQ(mode, c.mode) << c.kind;
        EXPECT_EQ(walk, c.walk) << c.kind;
    }
}

TEST_F(CrawlerTest, ANewMapIsMadeShownAndCounted) {
    EXPECT_TRUE(Crawl(server.Url("/"), kCrawlNewMap));
    EXPECT_EQ(walks, (std::vector<std::string>{"2,1"}));
    // The calls go prepare, make, then show, with the new-map kind recorded as 0.
    EXPECT_EQ(maps.calls, (std::vector<std::string>{"prepare 0", "make", "show 512"}));
    EXPECT_TRUE(maps.current);
    // The tree is emptied before the walk, the popup closer runs only during it, and the tree is
    // filled again after.
    EXPECT_EQ(ui.events, (std::vector<std::string>{"empty", "closer on", "closer off", "fill"}));
    EXPECT_EQ(static_cast<int>(prefs.SitesMapped), 1);
    EXPECT_EQ(static_cast<int>(prefs.PagesMapped), 2);
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(CrawlerTest, AddressesThatAreNotWebOrFileStartNoWalk) {
    for (const char* url : {"ftp://example.invalid/", "mailto:someone@example.invalid"}) {
        maps.current = true;
        // The map staying current shows that PrepareMap was never called, since a new-map prepare
        // would clear it.
        EXPECT_FALSE(Crawl(url, kCrawlNewMap)) << url;
        ASSERT_FALSE(host.Boxes().empty());
        EXPECT_NE(host.Boxes().back().text.find("HTTP and HTTPS"), std::string::npos);
        // Nothing walked, nothing dropped.
        EXPECT_TRUE(walks.empty());
        EXPECT_TRUE(maps.current);
    }
}

// The 404 comes after the prepare has already dropped the old map, so only the prepare is recorded
// and no site is counted.
TEST_F(CrawlerTest, AnUnreachableStartPageFailsAndLeavesNoMapOverFreedPages) {
    maps.current = true;
    server.On("/", LoopbackReply{404, "text/html", {}, "gone"});
    EXPECT_FALSE(Crawl(server.Url("/"), kCrawlNewMap));
    // The old map pointed into the model the walk cleared: it is gone, and
    // no new one was drawn.
    EXPECT_FALSE(maps.current);
    EXPECT_EQ(maps.calls, (std::vector<std::string>{"prepare 0"}));
    EXPECT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(static_cast<int>(prefs.SitesMapped), 0);
}

// The update is refused before any drawing, so only its prepare, kind 2, is recorded.
TEST_F(CrawlerTest, ARefusedConnectionFailsTheUpdate) {
    const std::string url = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/";
    maps.current = true;
    EXPECT_FALSE(Crawl(url, kCrawlUpdate));
    EXPECT_EQ(maps.calls, (std::vector<std::string>{"prepare 2"}));
}

TEST_F(CrawlerTest, ClosingDuringTheWalkEndsSilently) {
    traverse = [this](std::unique_ptr<CLink> start, TraverseMode mode, TraverseKind kind) {
        web.Traverse(std::move(start), mode, kind);
        // The exiting state set after the walk makes the crawl fail without a message box. The map
        // that the prepare cleared is not drawn again.
        g_appState = kAppExiting;
    };
    EXPECT_FALSE(Crawl(server.Url("/"), kCrawlNewMap));
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_FALSE(maps.current);
}

TEST_F(CrawlerTest, HoweverTheWalkFailsTheBrowserPolicyEnds) {
    const std::function<void()> failures[] = {
        [] { throw CInternalError(ERR_HERE); },
        [] { throw std::runtime_error("broken"); },
        [] { throw std::bad_alloc(); },
    };
    // For each kind of exception thrown from the walk, the crawl returns false and the popup
    // closer is still stopped, but the tree is not filled again.
    for (const auto& fail : failures) {
        ui.events.clear();
        traverse = [&fail](std::unique_ptr<CLink>, TraverseMode, TraverseKind) { fail(); };
        EXPECT_FALSE(Crawl(server.Url("/"), kCrawlNewMap));
        EXPECT_EQ(ui.events, (std::vector<std::string>{"empty", "closer on", "closer off"}));
    }
}

// With no current map the update's prepare returns false, so the walk runs but nothing is made or
// shown.
TEST_F(CrawlerTest, UpdateWithoutAMapWalksAndDrawsNothing) {
    EXPECT_TRUE(Crawl(server.Url("/"), kCrawlUpdate));
    EXPECT_EQ(walks.size(), 1u);
    EXPECT_EQ(maps.calls, (std::vector<std::string>{"prepare 2"}));
    EXPECT_FALSE(maps.current);
}

TEST_F(CrawlerTest, ADrawingErrorIsReportedOnceAndFailsTheCrawl) {
    maps.failMake = true;
    EXPECT_FALSE(Crawl(server.Url("/"), kCrawlNewMap));
    EXPECT_EQ(host.Boxes().size(), 1u);
    EXPECT_FALSE(maps.current);
    // The busy state the drawing sets is back to idle after the throw.
    EXPECT_EQ(g_appState, kAppIdle); // the drawing's busy state ended
}

// The dialog shows only when a page has a problem, the user did not stop, and the run is attended.
// No reply is set up for "no.htm", so its link is the failing page.
TEST_F(CrawlerTest, TheProblemsDialogShowsOnlyForProblemPagesOfAnAttendedRun) {
    const struct {
        const char* name;
        bool brokenLink;
        bool stop;
        bool unattended;
        bool shown;
    } cases[] = {
        {"every page fine", false, false, false, false},
        {"one page not found", true, false, false, true},
        {"stopped by the user", true, true, false, false},
        {"unattended", true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.events.clear();
        host.automap = c.unattended;
        server.On("/",
                  LoopbackReply{200,
                                "text/html",
                                {},
                                c.brokenLink ? "<a href=\"a.htm\">A</a><a href=\"no.htm\">X</a>"
                                             : "<a href=\"a.htm\">A</a>"});
        traverse = [this, &c](std::unique_ptr<CLink> start, TraverseMode mode, TraverseKind kind) {
            web.Traverse(std::move(start), mode, kind);
            if (c.stop)
                g_appState = kAppStopping;
        };
        // The stopped case leaves the state at stopping, so each case starts crawling again.
        g_appState = kAppCrawling;
        EXPECT_TRUE(Crawl(server.Url("/"), kCrawlNewMap));
        const bool shown =
            std::find(ui.events.begin(), ui.events.end(), "problems") != ui.events.end();
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(CrawlerTest, TimingsAreLoggedInTheirOrder) {
    // Each rule's time in id order, whatever order the rules were added in;
    // the total adds up the lines.
    CRuleSet rules;
    // The rule set is installed as the global one for the rest of this test.
    CGlobalInstall<CRuleSet> installRules(g_theRuleSet, rules);
    for (const auto& [id, ms] : {std::pair{"zeta", 7}, std::pair{"alpha", 3}}) {
        auto rule = std::make_unique<CRule>();
        rule->SetRuleId(id);
        // The test counts a million ticks to a millisecond, plus 999,999 more, so the log shows 3
        // and 7 while the raw sum would make 11.
        rule->AddTicks(int64_t{ms} * 1000000 + 999999);
        rules.AddRule(std::move(rule));
    }
    TempDir dir;
    // The log goes to a temporary file, and its path is cleared afterwards so later tests do not
    // write there.
    g_theLog.SetFilePath(dir.File("Quorb.log"));
    g_theLog.StartLogging(LOG_PERF);
    EXPECT_TRUE(Crawl(server.Url("/"), kCrawlNewMap));
    g_theLog.StopLogging();
    g_theLog.SetFilePath({});
    const std::string log = ReadFileBytes(dir.File("Quorb.log"));
    std::size_t at = 0;
    for (const char* line :
         {"Performance Timings\n", "Crawl:\t", "Traverse:\t", "Collect:\t", "Check:\t", "Wait:\t",
          "Parse Tag Soup:\t", "Parse Validator:\t", "Check Rules:\t", "Thumb:\t", "Stats:\t",
          "Download:\t", "RuleId\tMillisecs\n", "alpha\t3\n", "zeta\t7\n",
          "Rules: 10 millisecs\n"}) {
        // Each search starts at the previous match, so the lines must appear in this order.
        const std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line;
        at = found;
    }
}

} // namespace
