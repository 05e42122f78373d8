// The crawl with the real download layer and parsers over the fixture site,
// served by loopback servers over HTTP and HTTPS and read as local files,
// compared with the listings kept beside the fixture.
#include "foundation/AppHost.h"
#include "foundation/Prefs.h"
#include "harness/CrawlLayers.h"
#include "harness/LoopbackServer.h"
#include "harness/TempDir.h"
#include "harness/TestCertificates.h"
#include "site/download/IPageRenderer.h"
#include "site/model/Link.h"
#include "site/model/ModelInvariants.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"
#include "site/model/WebListing.h"
#include "site/parse/IPageParser.h"
#include "site/store/PersistentClasses.h"
#include "support/ModelFile.h"
#include "support/PageByUrl.h"
#include "support/RecordingAppHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

namespace {

namespace fs = std::filesystem;
const fs::path kFixture = fs::path(ZELVARO_TEST_SOURCE_DIR) / "fixtures";

// The fixture's addresses are written as {{ROOT}} (the site) and {{OTHER}}
// (another host), so that the same files serve every port and folder.
struct Addresses {
    std::string root;
    std::string other;

    std::string Fill(const std::string& text) const {
        return ReplaceAllInText(ReplaceAllInText(text, "{{ROOT}}", root), "{{OTHER}}", other);
    }
    std::string Blank(const std::string& text) const {
        return ReplaceAllInText(ReplaceAllInText(text, root, "{{ROOT}}"), other, "{{OTHER}}");
    }
};

// Serves the fixture files at their paths, the folder address as its index,
// and the answers that only a live server gives.
void ServeFixture(LoopbackServer& server, const Addresses& at) {
    const fs::path site = kFixture / "site";
    for (const auto& entry : fs::recursive_directory_iterator(site)) {
        if (!entry.is_regular_file())
            continue;
        LoopbackReply reply;
        reply.body = at.Fill(ReadFileBytes(entry.path()));
        reply.contentType = entry.path().extension() == ".txt" ? "text/plain" : "text/html";
        // Unchanged and fresh for years: an update finds every page not modified.
        reply.headers = {{"Last-Modified", "Tue, 05 Mar 2024 10:00:00 GMT"},
                         {"Expires", "Wed, 01 Jan 2070 00:00:00 GMT"}};
        const std::string path = "/" + fs::relative(entry.path(), site).generic_string();
        server.On(path, reply);
        if (path == "/index.htm")
            server.On("/", reply);
    }
    LoopbackReply error;
    error.status = 500;
    error.body = "<html><head><title>Server trouble</title></head><body>Oops</body></html>";
    server.On("/error.htm", error);
    server.On("/moved.htm", LoopbackReply::Redirect(301, at.root + "/about.htm"));
    server.On("/away.htm", LoopbackReply::Redirect(302, at.other + "/landing.htm"));
    LoopbackReply slow;
    slow.body = "<html><head><title>Slow Page</title></head><body>" + std::string(4000, '.') +
                "<a href=\"about.htm\">About</a></body></html>";
    slow.chunkSize = 1024;
    slow.delayMs = 100;
    server.On("/slow.htm", slow);
}

// The sites, then the pages, as the expected listings hold them.
std::string Listing(const CWeb& web, const Addresses& at) {
    std::string listing;
    for (const auto& site : web.GetSites())
        listing += "site\t" + std::string(site->GetStartLink()->GetUrl().View()) + '\t' +
                   std::to_string(site->GetPages().size()) +
                   (site->IsBlocked() ? "\tblocked" : "") + '\n';
    return at.Blank(listing + FormatWebListing(web));
}

std::string ExpectedListing(const std::string& name) { return ReadFileBytes(kFixture / name); }

// The crawl's parser with hooks that run on the parse worker before and
// after each page's parse.
class HookedParser : public IPageParser {
public:
    explicit HookedParser(IPageParser& inner) : m_inner(inner) {}
    void ParseFile(CPage& page, const std::string& fileName, IWalkContext& walk) override {
        if (beforeParse)
            beforeParse(page);
        m_inner.ParseFile(page, fileName, walk);
        if (afterParse)
            afterParse(page);
    }
    void ReadRobotsTxt(CSite& site, const CLink& robotsLink, IWalkContext& walk) override {
        m_inner.ReadRobotsTxt(site, robotsLink, walk);
    }
    std::function<void(const CPage&)> beforeParse;
    std::function<void(const CPage&)> afterParse;

private:
    IPageParser& m_inner;
};

// Polls until the server has seen a GET of path; false after limit.
bool WaitForGet(const LoopbackServer& server, const std::string& path,
                std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        for (const LoopbackRequest& request : server.Requests())
            if (request.method == "GET" && request.path == path)
                return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// How often each path was asked for with a GET.
std::map<std::string, int> GetCounts(const LoopbackServer& server) {
    std::map<std::string, int> counts;
    for (const LoopbackRequest& request : server.Requests())
        if (request.method == "GET")
            ++counts[request.path];
    return counts;
}

// The crawl layers, a window that records, and the other host that links
// leave the site for.
class CrawlIntegrationTest : public testing::Test, protected CrawlLayers {
protected:
    void SetUp() override {
        g_appState = kAppCrawling;
        other.On("/landing.htm", LoopbackReply{200, "text/html", {}, "<title>Landing</title>"});
    }
    void TearDown() override { g_appState = kAppIdle; }

    void Crawl(const std::string& url, TraverseMode mode = kModeMainSite,
               TraverseKind kind = kKindNew) {
        ASSERT_TRUE(control.Init());
        web.Traverse(std::make_unique<CLink>(kLinkAnchor, url, nullptr), mode, kind);
    }

    // The downloaded bodies (pages and robots.txt) the crawl left in the run's folder.
    std::vector<std::string> BodiesLeft() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(prefs.GetTempFolder()))
            if (entry.is_regular_file())
                names.push_back(entry.path().filename().string());
        return names;
    }

    CPage* Find(const std::string& url) const { return FindPageByUrl(web, url); }

    // The path of a page of the site at root.
    static std::string PathOf(const CPage& page, const Addresses& at) {
        return std::string(page.GetUrl().View().substr(at.root.size()));
    }

    RecordingAppHost host;
    HookedParser hookedParser{parser};
    CGlobalInstall<IPageParser> installHookedParser{g_thePageParser, hookedParser};
    LoopbackServer other;
};

TEST_F(CrawlIntegrationTest, HttpCrawlFindsTheExpectedModel) {
    LoopbackServer server;
    const Addresses at{server.Url(""), "http://localhost:" + std::to_string(other.Port())};
    ServeFixture(server, at);
    Crawl(at.root + "/");
    EXPECT_EQ(Listing(web, at), ExpectedListing("site-http.listing"));
    EXPECT_TRUE(CheckModelInvariants(web).empty());
    // Error pages have bodies too, and none stays behind.
    EXPECT_TRUE(BodiesLeft().empty());
    EXPECT_EQ(server.RequestCount("/private/secret.htm"), 0u);
    // A page of 80 links is a site map; the home page with fewer is not.
    EXPECT_FALSE(Find(at.root + "/links.htm")->HasFlag(kPagePlacesChildren));
    EXPECT_TRUE(Find(at.root + "/")->HasFlag(kPagePlacesChildren));
}

TEST_F(CrawlIntegrationTest, HttpsCrawlFindsTheSameModel) {
    TempDir dir;
    const TestCertificates certificates(dir.Path().string());
    control.SetExtraCaFile(certificates.CaFile());
    LoopbackServer server(certificates);
    const Addresses at{server.Url(""), "http://localhost:" + std::to_string(other.Port())};
    ServeFixture(server, at);
    Crawl(at.root + "/");
    EXPECT_EQ(Listing(web, at), ExpectedListing("site-http.listing"));
}

TEST_F(CrawlIntegrationTest, LocalFilesCrawlFindsTheExpectedModel) {
    TempDir dir;
    const Addresses at{"file://" + dir.Path().string(),
                       "http://localhost:" + std::to_string(other.Port())};
    const fs::path site = kFixture / "site";
    for (const auto& entry : fs::recursive_directory_iterator(site)) {
        const fs::path target = dir.Path() / fs::relative(entry.path(), site);
        if (entry.is_directory())
            fs::create_directories(target);
        else
            std::ofstream(target, std::ios::binary) << at.Fill(ReadFileBytes(entry.path()));
    }
    Crawl(at.root + "/index.htm");
    EXPECT_EQ(Listing(web, at), ExpectedListing("site-file.listing"));
    EXPECT_TRUE(CheckModelInvariants(web).empty());
    // The site's own files are read where they lie, never removed.
    EXPECT_TRUE(fs::exists(dir.Path() / "about.htm"));
}

TEST_F(CrawlIntegrationTest, ALocalStartPageMadeAfterACrawlIsFoundByTheNext) {
    // The second crawl runs in the same process, on the threads of the
    // first, as a new map and as an update.
    for (const TraverseKind second : {kKindNew, kKindRecheck}) {
        SCOPED_TRACE(second);
        TempDir dir;
        const std::string url = "file://" + dir.Path().string() + "/start.htm";
        Crawl(url);
        const CPage* home = Find(url);
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->GetStatus(), kStatusNotFound);

        std::ofstream(dir.Path() / "start.htm") << "<title>Made</title><a href=\"next.htm\">n</a>";
        std::ofstream(dir.Path() / "next.htm") << "<title>Next</title>";
        Crawl(url, kModeMainSite, second);
        home = Find(url);
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->GetStatus(), kStatusOk);
        // Read: the page it links is found.
        const CPage* next = Find("file://" + dir.Path().string() + "/next.htm");
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->GetStatus(), kStatusOk);
    }
}

TEST_F(CrawlIntegrationTest, StopDuringAPageKeepsWhatWasFound) {
    LoopbackServer server;
    const Addresses at{server.Url(""), "http://localhost:" + std::to_string(other.Port())};
    ServeFixture(server, at);
    LoopbackReply slow;
    slow.body = std::string(64 * 1024, ' ');
    slow.chunkSize = 1024;
    slow.delayMs = 50;
    server.On("/slow.htm", [slow](const LoopbackRequest&) {
        g_appState = kAppStopping;
        return slow;
    });
    const auto started = std::chrono::steady_clock::now();
    Crawl(at.root + "/");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    // Stopped in its body: the page was not fetched.
    CPage* page = Find(at.root + "/slow.htm");
    EXPECT_EQ(page->GetStatus(), kStatusNotVisited);
    EXPECT_EQ(page->GetTitle().View(), "Unvisited");
    // Nothing after it was asked for, and what was found is finished.
    EXPECT_EQ(server.Requests().back().path, "/slow.htm");
    EXPECT_EQ(Find(at.root + "/links.htm")->GetTitle().View(), "Unvisited");
    EXPECT_EQ(Find(at.root + "/about.htm")->GetTitle().View(), "About Us");
    EXPECT_NE(web.GetWebStruct(), nullptr);
    EXPECT_TRUE(CheckModelInvariants(web).empty());
}

TEST_F(CrawlIntegrationTest, LimitsBoundTheCrawl) {
    struct Case {
        const char* name;
        std::function<void(CPrefs&)> set;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"page count",
         [](CPrefs& p) { p.MaxPageCount = 4; },
         {"/", "/about.htm", "/products/index.htm", "/news/index.htm"}},
        {"depth", [](CPrefs& p) { p.CrawlDepth = 0; }, {"/"}},
    };
    for (const Case& c : cases) {
        LoopbackServer server;
        const Addresses at{server.Url(""), "http://localhost:" + std::to_string(other.Port())};
        ServeFixture(server, at);
        c.set(prefs);
        Crawl(at.root + "/");
        std::vector<std::string> paths;
        web.ForEachPage([&](CPage& page) {
            paths.push_back(at.Blank(std::string(page.GetUrl().View())).substr(8));
        });
        EXPECT_EQ(paths, c.paths) << c.name;
        // Only the pages in the model were fetched.
        for (const auto& request : server.Requests())
            EXPECT_TRUE(request.method == "HEAD" || request.path == "/robots.txt" ||
                        std::find(paths.begin(), paths.end(), request.path) != paths.end())
                << c.name << " " << request.path;
        prefs.MaxPageCount = 15127;
        prefs.CrawlDepth = 0x7FFFFFFE;
    }
}

TEST_F(CrawlIntegrationTest, AnUpdateAfterSaveAndOpenKeepsTheModel) {
    LoopbackServer server;
    const Addresses at{server.Url(""), "http://localhost:" + std::to_string(other.Port())};
    ServeFixture(server, at);
    Crawl(at.root + "/");
    const std::string crawled = Listing(web, at);
    int links = 0;
    const int pages = web.CountPagesAndLinks(links);

    TempDir dir;
    WriteModelFile(dir.File("fixture.site"), web);
    web.Clear();
    CPersistentClasses classes;
    RegisterModelTestClasses(classes);
    const std::string bytes = ReadFileBytes(dir.File("fixture.site"));
    OpenModelFile(classes, std::vector<uint8_t>(bytes.begin(), bytes.end()), web);
    ASSERT_EQ(web.GetTraverseMode(), kModeMainSite);

    for (int run = 0; run < 2; ++run) {
        const std::size_t asked = server.RequestCount("/contact.htm");
        Crawl(at.root + "/", web.GetTraverseMode(), kKindRecheck);
        // Not modified, but without a map there is no thumbnail to keep:
        // the page is read again rather than left without its links.
        EXPECT_EQ(server.RequestCount("/contact.htm") - asked, 2u) << run;
        EXPECT_EQ(Listing(web, at), crawled) << run;
        int linksNow = 0;
        EXPECT_EQ(web.CountPagesAndLinks(linksNow), pages) << run;
        EXPECT_EQ(linksNow, links) << run;
        const auto& in = web.GetMainSite()->GetHomePage()->GetInLinks();
        EXPECT_EQ(
            std::count_if(in.begin(), in.end(), [](const CLink* l) { return !l->GetSourcePage(); }),
            1)
            << run;
        EXPECT_TRUE(CheckModelInvariants(web).empty()) << run;
    }
}

// While a page is parsed the next page's GET runs; the page is then
// collected from that answer, its redirect applied as it is collected, and
// the model is the one a crawl of one page at a time finds.
TEST_F(CrawlIntegrationTest, TheNextPageIsFetchedWhileThePageBeforeIsParsed) {
    LoopbackServer server;
    const Addresses at{server.Url(""), "http://localhost:" + std::to_string(other.Port())};
    ServeFixture(server, at);
    std::map<std::string, std::string> aheadOf = {
        {"/base.htm", "/moved.htm"}, // a redirect within the site
        {"/moved.htm", "/away.htm"}, // a redirect to another host
    };
    std::map<std::string, bool> fetchedAhead;
    hookedParser.beforeParse = [&](const CPage& page) {
        const auto next = aheadOf.find(PathOf(page, at));
        if (next != aheadOf.end())
            fetchedAhead[next->second] = WaitForGet(server, next->second, std::chrono::seconds(30));
    };
    Crawl(at.root + "/");
    EXPECT_EQ(Listing(web, at), ExpectedListing("site-http.listing"));
    EXPECT_TRUE(CheckModelInvariants(web).empty());
    EXPECT_TRUE(BodiesLeft().empty());
    std::map<std::string, int> gets = GetCounts(server);
    for (const auto& [before, next] : aheadOf) {
        EXPECT_TRUE(fetchedAhead[next]) << next << " during " << before;
        EXPECT_EQ(gets[next], 1) << next;
    }
}

// A server error on a page fetched ahead is the page's status, as it would
// be when fetched in turn.
TEST_F(CrawlIntegrationTest, AServerErrorOnAPageFetchedAheadIsItsStatus) {
    LoopbackServer server;
    server.On("/", LoopbackReply{200,
                                 "text/html",
                                 {},
                                 "<title>Home</title><a href=\"a.htm\">a</a>"
                                 "<a href=\"err.htm\">e</a><a href=\"b.htm\">b</a>"});
    server.On("/a.htm", LoopbackReply{200, "text/html", {}, "<title>A</title>"});
    server.On("/b.htm", LoopbackReply{200, "text/html", {}, "<title>B</title>"});
    LoopbackReply error;
    error.status = 500;
    error.body = "<title>Trouble</title>";
    server.On("/err.htm", error);
    bool fetchedAhead = false;
    hookedParser.beforeParse = [&](const CPage& page) {
        if (page.GetUrl().View() == server.Url("/a.htm"))
            fetchedAhead = WaitForGet(server, "/err.htm", std::chrono::seconds(30));
    };
    Crawl(server.Url("/"));
    EXPECT_TRUE(fetchedAhead);
    EXPECT_EQ(Find(server.Url("/err.htm"))->GetStatus(), 500);
    EXPECT_EQ(Find(server.Url("/b.htm"))->GetTitle().View(), "B");
    EXPECT_EQ(GetCounts(server)["/err.htm"], 1);
    EXPECT_TRUE(BodiesLeft().empty());
}

// A stop during a parse drops the page fetched ahead, in the middle of its
// body, as promptly as a stop during that page's own download: the page
// stays unvisited, nothing after it is asked for, and no body stays behind.
TEST_F(CrawlIntegrationTest, StopDuringAParseDropsThePageFetchedAhead) {
    LoopbackServer server;
    server.On("/", LoopbackReply{200,
                                 "text/html",
                                 {},
                                 "<title>Home</title><a href=\"a.htm\">a</a>"
                                 "<a href=\"big.htm\">big</a><a href=\"c.htm\">c</a>"});
    server.On("/a.htm", LoopbackReply{200, "text/html", {}, "<title>A</title>"});
    server.On("/c.htm", LoopbackReply{200, "text/html", {}, "<title>C</title>"});
    LoopbackReply big = LoopbackReply::Generated(8 << 20, "text/html");
    big.stallAfter = 64 * 1024; // mid-body until the server is released
    server.On("/big.htm", big);
    hookedParser.afterParse = [&](const CPage& page) {
        if (page.GetUrl().View() == server.Url("/a.htm") &&
            WaitForGet(server, "/big.htm", std::chrono::seconds(30)))
            g_appState = kAppStopping;
    };
    const auto started = std::chrono::steady_clock::now();
    Crawl(server.Url("/"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_EQ(g_appState.load(), kAppStopping);
    CPage* ahead = Find(server.Url("/big.htm"));
    EXPECT_EQ(ahead->GetStatus(), kStatusNotVisited);
    EXPECT_EQ(ahead->GetTitle().View(), "Unvisited");
    EXPECT_EQ(Find(server.Url("/a.htm"))->GetTitle().View(), "A");
    EXPECT_EQ(server.RequestCount("/c.htm"), 0u);
    EXPECT_FALSE(control.ReleasePageBody(*ahead));
    EXPECT_TRUE(BodiesLeft().empty());
    EXPECT_TRUE(CheckModelInvariants(web).empty());
}

// Where fetching ahead could change what is seen (a server-load delay to
// keep between pages, page checks that fetch other pages during a parse),
// each page is fetched only when its turn comes.
TEST_F(CrawlIntegrationTest, NothingIsFetchedAheadWhereTheOrderOfWorkShows) {
    struct Case {
        const char* name;
        std::function<void(CPrefs&)> set;
    };
    const Case cases[] = {
        {"server-load delay", [](CPrefs& p) { p.PageDelay = 1; }},
        {"page checks", [](CPrefs& p) { p.ParseJavaScript = 1; }},
    };
    for (const Case& c : cases) {
        LoopbackServer server;
        const Addresses at{server.Url(""), "http://localhost:" + std::to_string(other.Port())};
        ServeFixture(server, at);
        c.set(prefs);
        bool fetchedAhead = true;
        hookedParser.beforeParse = [&](const CPage& page) {
            if (PathOf(page, at) == "/base.htm")
                fetchedAhead = WaitForGet(server, "/moved.htm", std::chrono::milliseconds(300));
        };
        Crawl(at.root + "/");
        EXPECT_FALSE(fetchedAhead) << c.name;
        EXPECT_EQ(Listing(web, at), ExpectedListing("site-http.listing")) << c.name;
        prefs.PageDelay = 0;
        prefs.ParseJavaScript = 0;
    }
}

// Pictures that finish out of order: each is done only once a later one
// has started, and about.htm's is taken in turn. Events are recorded as
// "start ", "take " or "render " and the address.
class OutOfOrderRenderer : public IPageRenderer {
public:
    explicit OutOfOrderRenderer(std::vector<std::string>& events) : m_events(events) {}

    QImage RenderPage(const std::string& url) override {
        m_events.push_back("render " + url);
        return Picture(0);
    }
    uint64_t StartPage(const std::string& url) override {
        if (url.ends_with("/about.htm"))
            return 0;
        m_started.push_back(url);
        m_events.push_back("start " + url);
        return m_started.size();
    }
    bool IsPageDone(uint64_t number) const override { return number < m_started.size(); }
    QImage TakePage(uint64_t number) override {
        m_events.push_back("take " + m_started.at(number - 1));
        return Picture(static_cast<int>(number));
    }

    // The number a picture was started as, in its first pixel.
    static QImage Picture(int number) {
        QImage picture(60, 44, QImage::Format_Indexed8);
        picture.setColorCount(256);
        for (int i = 0; i < 256; ++i)
            picture.setColor(i, qRgb(i, i, i));
        picture.fill(static_cast<uint>(number));
        return picture;
    }

private:
    std::vector<std::string>& m_events;
    std::vector<std::string> m_started;
};

// Pictures taken beside each other reach their own pages in the order the
// pages were collected, a picture taken in turn waits for those before it,
// and the walk ends with every picture given.
TEST_F(CrawlIntegrationTest, PicturesUnderWayReachTheirPagesInTheOrderCollected) {
    LoopbackServer server;
    const Addresses at{server.Url(""), "http://localhost:" + std::to_string(other.Port())};
    ServeFixture(server, at);
    ASSERT_FALSE(prefs.GetThumbnailsFolder().empty());
    std::vector<std::string> events;
    control.SetPageRenderer(std::make_unique<OutOfOrderRenderer>(events));
    Crawl(at.root + "/");
    EXPECT_EQ(Listing(web, at), ExpectedListing("site-http.listing"));

    std::deque<std::string> underWay;
    std::vector<std::string> starts;
    for (const std::string& event : events) {
        const std::string url = event.substr(event.find(' ') + 1);
        if (event.starts_with("start ")) {
            underWay.push_back(url);
            starts.push_back(url);
        } else if (event.starts_with("take ")) {
            ASSERT_FALSE(underWay.empty()) << event;
            EXPECT_EQ(underWay.front(), url) << "taken out of order";
            underWay.pop_front();
        } else {
            EXPECT_TRUE(underWay.empty()) << event << " before the pictures started earlier";
        }
    }
    EXPECT_TRUE(underWay.empty());
    ASSERT_GT(starts.size(), 2u);
    EXPECT_NE(std::find(events.begin(), events.end(), "render " + at.root + "/about.htm"),
              events.end());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        CPage* page = Find(starts[i]);
        ASSERT_NE(page, nullptr) << starts[i];
        const QImage picture = web.GetBitmap(*page, false);
        ASSERT_FALSE(picture.isNull()) << starts[i];
        EXPECT_EQ(picture.pixelIndex(0, 0), static_cast<int>(i + 1)) << starts[i];
        EXPECT_TRUE(
            fs::exists(prefs.GetThumbnailsFolder() + std::to_string(page->GetPageId()) + ".gif"));
    }
}

} // namespace
