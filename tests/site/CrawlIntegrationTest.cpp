// The crawl with the real download layer and parsers over the fixture site,
// served by loopback servers over HTTP and HTTPS and read as local files,
// compared with the listings kept beside the fixture.
#include "foundation/AppHost.h"
#include "foundation/Prefs.h"
#include "harness/CrawlLayers.h"
#include "harness/LoopbackServer.h"
#include "harness/TempDir.h"
#include "harness/TestCertificates.h"
#include "site/Link.h"
#include "site/ModelInvariants.h"
#include "site/Page.h"
#include "site/PersistentClasses.h"
#include "site/Site.h"
#include "site/Web.h"
#include "site/WebListing.h"
#include "support/ModelFile.h"
#include "support/PageByUrl.h"
#include "support/RecordingAppHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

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
        listing += "site\t" + site->GetStartLink()->GetUrl().Str() + '\t' +
                   std::to_string(site->GetPages().size()) +
                   (site->IsBlocked() ? "\tblocked" : "") + '\n';
    return at.Blank(listing + FormatWebListing(web));
}

std::string ExpectedListing(const std::string& name) { return ReadFileBytes(kFixture / name); }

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

    RecordingAppHost host;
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
    EXPECT_EQ(page->GetTitle().Str(), "Unvisited");
    // Nothing after it was asked for, and what was found is finished.
    EXPECT_EQ(server.Requests().back().path, "/slow.htm");
    EXPECT_EQ(Find(at.root + "/links.htm")->GetTitle().Str(), "Unvisited");
    EXPECT_EQ(Find(at.root + "/about.htm")->GetTitle().Str(), "About Us");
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
        web.ForEachPage(
            [&](CPage& page) { paths.push_back(at.Blank(page.GetUrl().Str()).substr(8)); });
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

} // namespace
