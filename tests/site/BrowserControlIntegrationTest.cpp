#include "foundation/DateTime.h"
#include "foundation/Prefs.h"
#include "harness/LoopbackServer.h"
#include "harness/TempDir.h"
#include "harness/TestCertificates.h"
#include "platform/HttpClient.h"
#include "site/download/PanelessBrowserControl.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"
#include "support/RecordingAppHost.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

using namespace std::string_literals;
using Clock = std::chrono::steady_clock;

// The download layer without a pane.
class BrowserControlTest : public ::testing::Test {
protected:
    // ASSERT inside SetUp ends the test if Init fails, so no test runs against an uninitialised
    // control.
    void SetUp() override {
        g_appState = kAppCrawling;
        ASSERT_TRUE(control.Init());
    }
    // Tests that set the stopping state do not carry it into later tests.
    void TearDown() override { g_appState = kAppIdle; }

    // A page of its own site for url; source, when given, is the page the
    // link was found on.
    CPage& MakePage(const std::string& url, CPage* source = nullptr) {
        // The first page's link creates the shared site, and every later page joins that site,
        // even one on another host.
        const CLink link(kLinkAnchor, url, source);
        if (!site)
            site = std::make_unique<CSite>(link);
        // The pages are held by unique_ptr, so the references handed out stay valid as the vector
        // grows.
        pages.push_back(std::make_unique<CPage>(link, site.get()));
        return *pages.back();
    }

    // What a reader that needs the page's file finds in it.
    std::string Body(const CPage& page) { return ReadFileBytes(control.WritePageFile(page)); }
    // OpenBody finds a body whether it is held in memory or lies in the file. The stream is closed
    // at once because only its existence matters.
    bool HasBody(const CPage& page) {
        std::FILE* const body = control.OpenBody(control.GetPageFileName(page));
        if (body)
            std::fclose(body);
        return body != nullptr;
    }

    RecordingAppHost host;
    CPrefs prefs;
    // Members are destroyed in reverse order, so each install ends before the object it installed.
    CGlobalInstall<CPrefs> installPrefs{g_thePrefs, prefs};
    CWeb web;
    CGlobalInstall<CWeb> installWeb{g_theWeb, web};
    std::unique_ptr<CSite> site;
    std::vector<std::unique_ptr<CPage>> pages;
    // Declared last, the control is destroyed before the pages, the site and the web it may refer
    // to.
    CPanelessBrowserControl control;
};

TEST_F(BrowserControlTest, FetchesThePageIntoItsFileWithItsHeaders) {
    LoopbackServer server;
    LoopbackReply reply;
    reply.contentType = "text/html; charset=utf-8";
    // A lone LF, a lone CR and a CR LF, all expected as CR LF in the page's body.
    reply.body = "<html>\na\rb\r\nc</html>";
    // This Last-Modified value is Unix time 784111777, as the check below expects.
    reply.headers = {{"Last-Modified", "Sun, 06 Nov 1994 08:49:37 GMT"},
                     {"Set-Cookie", "id=7"},
                     {"X-Custom", "value"}};
    server.On("/dir/page.htm", reply);

    CPage& from = MakePage(server.Url("/dir/"));
    CPage& page = MakePage(server.Url("/dir/page.htm"), &from);
    const uint64_t before = control.GetEndOfLastDownload();
    const CPageHeaders headers = control.DownloadPage(page, kRequestNoCacheWrite);

    EXPECT_EQ(headers.status, 200);
    EXPECT_EQ(headers.mimeType.View(), "text/html");
    EXPECT_EQ(headers.charset.View(), "utf-8");
    EXPECT_EQ(headers.lastModified, UnixTimeToFileTime(784111777));
    EXPECT_EQ(headers.contentLength, static_cast<int>(reply.body.size()));
    EXPECT_EQ(headers.bytesReceived, static_cast<int>(reply.body.size()));
    // Header values keep the space that follows the colon.
    EXPECT_EQ(headers.cookies, std::vector<std::string>{" id=7"});
    EXPECT_EQ(headers.otherHeaders.at(CInternString("X-Custom")).View(), " value");
    // No redirect took place, so the redirect status stays at kStatusNotVisited.
    EXPECT_EQ(headers.redirectStatus, kStatusNotVisited);
    EXPECT_EQ(Body(page), "<html>\r\na\r\nb\r\nc</html>");
    EXPECT_GE(control.GetEndOfLastDownload(), before);

    const LoopbackRequest request = server.Requests().back();
    EXPECT_EQ(request.Header("Accept"), "*/*");
    // The Referer is the address of the page where the link was found.
    EXPECT_EQ(request.Header("Referer"), server.Url("/dir/"));
    // The request carries no Accept-Encoding value.
    EXPECT_EQ(request.Header("Accept-Encoding"), "");
}

TEST_F(BrowserControlTest, SmallBodiesStayInMemoryUntilAReaderNeedsTheFile) {
    LoopbackServer server;
    LoopbackReply plain;
    plain.contentType = "text/plain";
    plain.body = "a\nb";
    server.On("/small.htm", plain);
    // One byte over what may be held, so this body goes to a file.
    server.On("/large.bin", LoopbackReply::Generated(CHeldBodies::kMaxBodyBytes + 1));
    CPage& small = MakePage(server.Url("/small.htm"));
    CPage& large = MakePage(server.Url("/large.bin"));
    ASSERT_EQ(control.DownloadPage(small, 0).status, 200);
    ASSERT_EQ(control.DownloadPage(large, 0).status, 200);
    const std::string smallFile = control.GetPageFileName(small);

    EXPECT_FALSE(std::filesystem::exists(smallFile));
    EXPECT_TRUE(std::filesystem::exists(control.GetPageFileName(large)));
    std::FILE* const body = control.OpenBody(smallFile);
    ASSERT_NE(body, nullptr);
    char text[8] = {};
    // The four bytes read are the converted "a\r\nb", taken from memory with no file on disk.
    EXPECT_EQ(std::fread(text, 1, sizeof text, body), 4u);
    EXPECT_EQ(std::string(text), "a\r\nb");
    std::fclose(body);
    EXPECT_EQ(control.HeldBody(smallFile), "a\r\nb");
    EXPECT_EQ(control.HeldBody(control.GetPageFileName(large)), std::nullopt);

    // Written out for a reader that needs the file; then read from there.
    EXPECT_EQ(control.WritePageFile(small), smallFile);
    EXPECT_EQ(control.HeldBody(smallFile), std::nullopt);
    EXPECT_EQ(ReadFileBytes(smallFile), "a\r\nb");
    // With the file removed and nothing held, no body is left anywhere.
    std::filesystem::remove(smallFile);
    EXPECT_FALSE(HasBody(small));

    // A released body is gone; releasing says whether one was held.
    ASSERT_EQ(control.DownloadPage(small, 0).status, 200);
    // Releasing reports true only when a body was held, so the second call returns false.
    EXPECT_TRUE(control.ReleasePageBody(small));
    EXPECT_FALSE(HasBody(small));
    EXPECT_FALSE(control.ReleasePageBody(small));
}

TEST_F(BrowserControlTest, TextBodiesAreDecidedByTypeAndCharset) {
    const struct {
        const char* contentType;
        std::string body;
        std::string written;
    } cases[] = {
        {"text/html", "a\rb\nc\r\nd\r", "a\r\nb\r\nc\r\nd\r\n"},
        {"application/javascript", "x\ny", "x\r\ny"},
        {"text/html; charset=UTF-16LE", "a\0\n\0"s, "a\0\n\0"s},
        {"text/plain", "nul\0\nin the first chunk"s, "nul\0\nin the first chunk"s},
        {"image/png", "\x89PNG\r\n\x1a\n", "\x89PNG\r\n\x1a\n"},
    };
    LoopbackServer server;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contentType);
        LoopbackReply reply;
        reply.contentType = c.contentType;
        reply.body = c.body;
        // Each case gets its own path, so the replies do not overwrite one another.
        const std::string path = "/" + std::to_string(++n);
        server.On(path, reply);
        CPage& page = MakePage(server.Url(path));
        EXPECT_EQ(control.DownloadPage(page, 0).status, 200);
        EXPECT_EQ(Body(page), c.written);
    }
}

TEST_F(BrowserControlTest, RecheckKeepsAnUnmodifiedBodyAndKnownTypesOnlySkipsOthers) {
    const std::string date = "Sun, 06 Nov 1994 08:49:37 GMT";
    const uint64_t dateTime = UnixTimeToFileTime(784111777);
    struct Case {
        const char* name;
        int flags;
        const char* lastModified; // of the response, "" for none
        int storedStatus;
        uint64_t storedLastModified;
        uint64_t storedExpires;
        bool changed;
        const char* contentType;
        int status;
        bool bodyRead;
    };
    // past is one file-time unit after the epoch, and future is an hour from now.
    const uint64_t past = 1, future = GetCurrentFileTime() + 3600 * kFileTimeUnitsPerSecond;
    // Re-checking keeps the body (304, nothing read) only when the stored status is 200 or a
    // redirect, no newer Last-Modified came, the stored copy has not expired and the page is not
    // marked changed. Known-types-only skips a type it does not know.
    const Case cases[] = {
        {"no dates on either side", kRequestRecheck, "", 200, 0, kNeverExpires, false, "text/html",
         304, false},
        {"equal dates", kRequestRecheck, date.c_str(), 200, dateTime, kNeverExpires, false,
         "text/html", 304, false},
        {"stored redirect counts as fine", kRequestRecheck, "", 301, 0, future, false, "text/html",
         304, false},
        {"newer date", kRequestRecheck, date.c_str(), 200, 0, kNeverExpires, false, "text/html",
         200, true},
        {"expired", kRequestRecheck, "", 200, 0, past, false, "text/html", 200, true},
        {"marked as changed", kRequestRecheck, "", 200, 0, kNeverExpires, true, "text/html", 200,
         true},
        {"stored 404", kRequestRecheck, "", 404, 0, kNeverExpires, false, "text/html", 200, true},
        {"no re-check", 0, "", 200, 0, kNeverExpires, false, "text/html", 200, true},
        {"unknown type skipped", kRequestKnownTypesOnly, "", 1000, 0, kNeverExpires, false,
         "application/x-thing", 200, false},
        {"known type read", kRequestKnownTypesOnly, "", 1000, 0, kNeverExpires, false, "image/gif",
         200, true},
    };
    LoopbackServer server;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackReply reply;
        reply.contentType = c.contentType;
        reply.body = "body";
        // An empty string means the reply has no Last-Modified header.
        if (*c.lastModified)
            reply.headers = {{"Last-Modified", c.lastModified}};
        const std::string path = "/" + std::to_string(++n);
        server.On(path, reply);
        CPage& page = MakePage(server.Url(path));
        // These stored headers stand for what an earlier crawl recorded.
        page.GetHeaders().status = c.storedStatus;
        page.GetHeaders().lastModified = c.storedLastModified;
        page.GetHeaders().expires = c.storedExpires;
        page.SetFlag(kPageChanged, c.changed);
        const CPageHeaders headers = control.DownloadPage(page, c.flags);
        EXPECT_EQ(headers.status, c.status);
        EXPECT_EQ(HasBody(page), c.bodyRead);
        // "body" is 4 bytes. A body that was not read counts zero bytes.
        EXPECT_EQ(headers.bytesReceived, c.bodyRead ? 4 : 0);
    }
}

TEST_F(BrowserControlTest, AResponseWithoutLengthKeepsTheStoredOne) {
    LoopbackServer server;
    LoopbackReply chunked;
    chunked.body = "streamed";
    chunked.chunked = true;
    server.On("/c", chunked);
    CPage& page = MakePage(server.Url("/c"));
    page.GetHeaders().contentLength = 4321;
    const CPageHeaders headers = control.DownloadPage(page, 0);
    // The chunked reply has no Content-Length, so the length from the earlier crawl is kept, while
    // the 8 bytes of "streamed" count as received.
    EXPECT_EQ(headers.contentLength, 4321);
    EXPECT_EQ(headers.bytesReceived, 8);
}

TEST_F(BrowserControlTest, RedirectsAreFollowedAndReportedToThePage) {
    LoopbackServer first;
    LoopbackServer second;
    second.On("/landing", LoopbackReply());
    // "localhost" is another host than 127.0.0.1, so another site.
    const std::string elsewhere = "http://localhost:" + std::to_string(second.Port()) + "/landing";
    first.On("/away", LoopbackReply::Redirect(301, elsewhere));
    first.On("/hop1", LoopbackReply::Redirect(302, "/hop2"));
    // "hop3" is resolved against /hop2, giving /hop3.
    first.On("/hop2", LoopbackReply::Redirect(307, "hop3"));
    first.On("/hop3", LoopbackReply());
    first.On("/local", LoopbackReply::Redirect(302, "file:///etc/hostname"));
    first.On("/loop", LoopbackReply::Redirect(302, "/loop"));

    CPage& away = MakePage(first.Url("/away"));
    CPageHeaders headers = control.DownloadPage(away, 0);
    EXPECT_EQ(headers.status, 200);
    // The page records the redirect code, its new alias, an alternate link and a locality on
    // another site.
    EXPECT_EQ(headers.redirectStatus, 301);
    EXPECT_EQ(away.GetOwnLink()->GetLocality(), kLocalityOtherSite);
    EXPECT_EQ(away.GetOwnLink()->GetAlias().View(), elsewhere);
    EXPECT_EQ(away.GetAltLink()->GetUrl().View(), elsewhere);
    EXPECT_EQ(second.RequestCount("/landing"), 1u);
    // The program's web finds the page at its new address.
    EXPECT_EQ(web.FindExistingPage(CLink(kLinkAnchor, elsewhere, nullptr)), &away);

    CPage& chain = MakePage(first.Url("/hop1"));
    headers = control.DownloadPage(chain, 0);
    EXPECT_EQ(headers.status, 200);
    // After a chain of redirects, the redirect status is the last hop's code.
    EXPECT_EQ(headers.redirectStatus, 307);
    EXPECT_EQ(chain.GetAltLink()->GetUrl().View(), first.Url("/hop3"));
    EXPECT_NE(chain.GetOwnLink()->GetLocality(), kLocalityOtherSite);

    CPage& local = MakePage(first.Url("/local"));
    EXPECT_EQ(control.DownloadPage(local, 0).status, kHttpFailed);
    EXPECT_FALSE(HasBody(local));

    CPage& loop = MakePage(first.Url("/loop"));
    EXPECT_EQ(control.DownloadPage(loop, 0).status, kHttpFailed);
    // 21 requests are the first one plus 20 redirects followed before the fetch gives up.
    EXPECT_EQ(first.RequestCount("/loop"), 21u);
}

// Polls until the server has seen count requests for path; false after limit.
bool WaitForRequests(const LoopbackServer& server, const std::string& path, size_t count,
                     std::chrono::seconds limit = std::chrono::seconds(30)) {
    // It polls every 2 ms. The count is checked once more at the end, so a count reached at the
    // deadline still passes.
    const auto end = Clock::now() + limit;
    while (server.RequestCount(path) < count && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return server.RequestCount(path) >= count;
}

// A page fetched ahead is the page's download only when collected with the
// same request; until then the page does not move, and a prefetch dropped
// leaves no body behind.
TEST_F(BrowserControlTest, APrefetchIsTakenOnlyByTheSameRequest) {
    LoopbackServer first;
    LoopbackServer second;
    second.On("/landing", LoopbackReply{200, "text/html", {}, "<p>landed</p>"});
    const std::string elsewhere = "http://localhost:" + std::to_string(second.Port()) + "/landing";
    first.On("/away", LoopbackReply::Redirect(301, elsewhere));
    LoopbackReply error;
    error.status = 500;
    error.body = "trouble";
    first.On("/error", error);
    first.On("/page", LoopbackReply{200, "text/html", {}, "<p>page</p>"});

    CPage& from = MakePage(first.Url("/"));
    CPage& away = MakePage(first.Url("/away"), &from);
    control.PrefetchPage(away, kRequestNoCacheWrite);
    // A hit on /landing shows the prefetch followed the redirect. The 50 ms pause gives it time to
    // finish, and still the page has not moved.
    ASSERT_TRUE(WaitForRequests(second, "/landing", 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(away.GetOwnLink()->GetAlias().empty());
    EXPECT_NE(away.GetOwnLink()->GetLocality(), kLocalityOtherSite);

    // The same flags as the prefetch, so the download takes the prefetched result: /away was
    // requested only once, and the Referer came from the prefetch.
    CPageHeaders headers = control.DownloadPage(away, kRequestNoCacheWrite);
    EXPECT_EQ(headers.status, 200);
    EXPECT_EQ(headers.redirectStatus, 301);
    EXPECT_EQ(away.GetOwnLink()->GetAlias().View(), elsewhere);
    EXPECT_EQ(away.GetOwnLink()->GetLocality(), kLocalityOtherSite);
    EXPECT_EQ(web.FindExistingPage(CLink(kLinkAnchor, elsewhere, nullptr)), &away);
    EXPECT_EQ(Body(away), "<p>landed</p>");
    EXPECT_EQ(first.RequestCount("/away"), 1u);
    EXPECT_EQ(first.Requests().back().Header("Referer"), first.Url("/"));

    CPage& failing = MakePage(first.Url("/error"));
    control.PrefetchPage(failing, 0);
    // A failed prefetch is collected too, with its 500 status, and without a second request.
    headers = control.DownloadPage(failing, 0);
    EXPECT_EQ(headers.status, 500);
    EXPECT_EQ(first.RequestCount("/error"), 1u);

    struct Case {
        const char* name;
        std::function<void(CPage&)> between;
        int downloadFlags;
        bool bodyGone; // before the page's own download
    };
    // Other flags, an explicit drop, another page's prefetch and a changed page each stop the
    // prefetch from being taken. The own download then makes a second request, asked + 2 in all.
    const Case dropped[] = {
        {"other flags", [](CPage&) {}, kRequestNoCacheWrite, false},
        {"dropped", [this](CPage&) { control.DropPrefetch(); }, 0, true},
        {"another page's prefetch", [&](CPage&) { control.PrefetchPage(from, 0); }, 0, true},
        {"page changed", [](CPage& page) { page.GetHeaders().contentLength = 99; }, 0, false},
    };
    for (const Case& c : dropped) {
        CPage& page = MakePage(first.Url("/page"));
        const size_t asked = first.RequestCount("/page");
        control.PrefetchPage(page, 0);
        ASSERT_TRUE(WaitForRequests(first, "/page", asked + 1)) << c.name;
        c.between(page);
        if (c.bodyGone) {
            EXPECT_FALSE(HasBody(page)) << c.name;
        }
        headers = control.DownloadPage(page, c.downloadFlags);
        EXPECT_EQ(headers.status, 200) << c.name;
        EXPECT_EQ(first.RequestCount("/page"), asked + 2) << c.name;
        EXPECT_EQ(Body(page), "<p>page</p>") << c.name;
        // Anything left over is dropped, so it cannot reach the next case.
        control.DropPrefetch();
    }
}

TEST_F(BrowserControlTest, AddressesGoOnTheWireEncoded) {
    // The raw server keeps the request head exactly as it came.
    RawTcpServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    // The source address holds a space and an encoded CR LF. The Referer must stay encoded, or it
    // would split the request head and inject a header.
    CPage& from = MakePage(server.Url("/from here/x%0D%0AInjected:%20yes.htm?q=a b"));
    // The raw UTF-8 bytes of é must go out as %C3%A9.
    CPage& page = MakePage(server.Url("/a b/\xC3\xA9.htm"), &from);
    EXPECT_EQ(control.DownloadPage(page, 0).status, 200);
    ASSERT_EQ(server.Requests().size(), 1u);
    const std::string head = server.Requests()[0];
    EXPECT_EQ(head.substr(0, head.find("\r\n")), "GET /a%20b/%C3%A9.htm HTTP/1.1");
    EXPECT_NE(head.find("\r\nReferer: " +
                        server.Url("/from%20here/x%0D%0AInjected:%20yes.htm?q=a%20b") + "\r\n"),
              std::string::npos)
        << head;
    // No line of the request head begins with Injected.
    EXPECT_EQ(head.find("\r\nInjected"), std::string::npos);
}

TEST_F(BrowserControlTest, FailuresBecomeStatuses) {
    TempDir dir;
    const TestCertificates stranger(dir.Path().string());
    LoopbackServer plain;
    LoopbackServer untrusted(stranger);
    RawTcpServer silent("", true);
    RawTcpServer garbage("no status line\r\n\r\n");
    const int closedPort = ClosedLoopbackPort();
    struct Case {
        const char* name;
        std::string url;
        int status;
        int pageTimeoutMs = 20000; // short only where the time-out is what is tested
    };
    const Case cases[] = {
        {"host that does not resolve", "http://nonexistent.invalid/", kHttpHostNotFound},
        {"closed port", "http://127.0.0.1:" + std::to_string(closedPort) + "/", kHttpCannotConnect},
        {"malformed address", "http://[::1/", kHttpInvalidUrl},
        {"TLS to a plain port", "https://127.0.0.1:" + std::to_string(plain.Port()) + "/",
         kHttpBadCertificate},
        {"untrusted certificate", untrusted.Url("/"), kHttpBadCertificate},
        {"no status line", garbage.Url("/"), kHttpNoStatus},
        {"a server that says nothing", silent.Url("/"), kHttpTimedOut, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs.PageTimeout = c.pageTimeoutMs;
        const auto start = Clock::now();
        CPage& page = MakePage(c.url);
        EXPECT_EQ(control.DownloadPage(page, 0).status, c.status);
        // Only the time-out case uses a short time-out. Its one-second limit must end the fetch
        // well under 10 s.
        if (c.pageTimeoutMs < 20000) {
            EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
        }
    }
}

TEST_F(BrowserControlTest, HttpsWorksWithTheTestsOwnAuthority) {
    TempDir dir;
    const TestCertificates trusted(dir.Path().string());
    LoopbackServer server(trusted);
    server.On("/s.htm", LoopbackReply());
    // The extra authority is honoured by both the page download and the HEAD request.
    control.SetExtraCaFile(trusted.CaFile());
    CPage& page = MakePage(server.Url("/s.htm"));
    EXPECT_EQ(control.DownloadPage(page, 0).status, 200);
    EXPECT_EQ(control.DownloadHeaders(server.Url("/s.htm")).status, 200);
}

TEST_F(BrowserControlTest, StopDuringTheBodyEndsTheFetchAsUnvisited) {
    const struct {
        const char* name;
        size_t stallAfter;
    } cases[] = {
        {"while the body streams", static_cast<size_t>(-1)},
        {"while the server stalls", 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server;
        // 50 MB in 4096-byte chunks 20 ms apart takes about 256 s to stream, so only a stop can
        // end the fetch within the 20 s bound.
        LoopbackReply slow = LoopbackReply::Generated(50 * 1024 * 1024, "text/html");
        slow.chunkSize = 4096;
        slow.delayMs = 20;
        // The second case makes the server stop sending part-way, so the stop must also be seen
        // while nothing arrives.
        slow.stallAfter = c.stallAfter;
        server.On("/big", slow);
        CPage& page = MakePage(server.Url("/big"));
        g_appState = kAppCrawling;
        // The stop comes 300 ms after the request arrives, once some of the body has been
        // received.
        std::thread stopper([&] {
            while (server.RequestCount("/big") == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            g_appState = kAppStopping;
        });
        const auto start = Clock::now();
        const CPageHeaders headers = control.DownloadPage(page, 0);
        stopper.join();
        // A stopped fetch counts as not visited, with part of the body received.
        EXPECT_EQ(headers.status, kStatusNotVisited);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
        EXPECT_GT(headers.bytesReceived, 0);
        EXPECT_LT(headers.bytesReceived, 50 * 1024 * 1024);
    }
}

TEST_F(BrowserControlTest, LocalFilesAreReadWhereTheyLie) {
    TempDir dir;
    // An upper-case .JS extension is still given text/javascript.
    const std::string script = dir.Write("code.JS", "var a;\n");
    struct stat status {};
    ASSERT_EQ(::stat(script.c_str(), &status), 0);
    LoopbackServer unused;

    CPage& present = MakePage("file://" + script);
    CPageHeaders headers = control.DownloadPage(present, 0);
    EXPECT_EQ(headers.status, 200);
    EXPECT_EQ(headers.mimeType.View(), "text/javascript");
    EXPECT_EQ(headers.contentLength, 7);
    EXPECT_EQ(headers.bytesReceived, 7);
    // Compared to the whole second, since the two times may differ in their finer units.
    EXPECT_EQ(headers.lastModified / kFileTimeUnitsPerSecond,
              UnixTimeToFileTime(status.st_mtim.tv_sec) / kFileTimeUnitsPerSecond);
    // A local page is read where it lies: its page file is the script itself, left unconverted at
    // 7 bytes.
    EXPECT_EQ(control.GetPageFileName(present), script);
    EXPECT_EQ(ReadFileBytes(script), "var a;\n");

    const std::string pipe = dir.File("pipe.htm");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A missing file, a FIFO and a character device each give kStatusNotFound.
    for (const std::string& path : {dir.File("gone.htm"), pipe, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        CPage& missing = MakePage("file://" + path);
        EXPECT_EQ(control.DownloadPage(missing, 0).status, kStatusNotFound);
    }
    EXPECT_TRUE(unused.Requests().empty());
}

TEST_F(BrowserControlTest, HeadGoesToTheAddressItselfAndFollowsRedirectsQuietly) {
    LoopbackServer server;
    server.On("/dir", LoopbackReply::Redirect(301, "/dir/"));
    server.On("/dir/", LoopbackReply::Generated(777, "text/html"));
    CPageHeaders headers = control.DownloadHeaders(server.Url("/dir"));
    EXPECT_EQ(headers.status, 200);
    // The length comes from the redirect's target, reached by a second request with no visible
    // trace on the result.
    EXPECT_EQ(headers.contentLength, 777);
    const std::vector<LoopbackRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "HEAD");
    EXPECT_EQ(requests[1].target, "/dir/");

    headers =
        control.DownloadHeaders("http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/");
    // HEAD reports a closed port as the general kHttpFailed, not as kHttpCannotConnect.
    EXPECT_EQ(headers.status, kHttpFailed);
}

// Without a pane, page pictures come from the off-screen renderer only:
// pages of text and pictures while OffscreenThumbs is on.
class RecordingRenderer : public IPageRenderer {
public:
    // Records every address it is asked to render and returns a non-null 60 by 44 image.
    explicit RecordingRenderer(std::vector<std::string>& urls) : m_urls(urls) {}
    QImage RenderPage(const std::string& url) override {
        m_urls.push_back(url);
        return QImage(60, 44, QImage::Format_Indexed8);
    }

private:
    std::vector<std::string>& m_urls;
};

TEST_F(BrowserControlTest, PanelessSnapshotsRenderOffScreen) {
    std::vector<std::string> rendered;
    control.SetPageRenderer(std::make_unique<RecordingRenderer>(rendered));
    // Port 1 is never contacted, because the picture comes from the renderer.
    CPage& page = MakePage("http://127.0.0.1:1/page.htm");
    const struct {
        const char* mimeType;
        int offscreenThumbs;
        bool picture;
    } cases[] = {
        {"text/html", 1, true},        {"image/png", 1, true}, {"text/plain; x", 1, true},
        {"application/pdf", 1, false}, {"", 1, false},         {"text/html", 0, false},
    };
    for (const auto& c : cases) {
        prefs.OffscreenThumbs = c.offscreenThumbs;
        CPageHeaders headers;
        headers.mimeType.Assign(c.mimeType);
        rendered.clear();
        const uint64_t before = control.GetEndOfLastDownload();
        // HTML, images and text types, even with parameters, get a picture. PDF, an empty type, or
        // OffscreenThumbs set to 0 get none, and the renderer is not called.
        EXPECT_EQ(!control.SnapPage(page, headers, 0).isNull(), c.picture) << c.mimeType;
        EXPECT_EQ(rendered.size(), c.picture ? 1u : 0u) << c.mimeType;
        if (c.picture) {
            EXPECT_EQ(rendered.front(), page.GetUrl().View());
            EXPECT_GE(control.GetEndOfLastDownload(), before);
        }
    }
    // Closing the download layer releases its renderer.
    prefs.OffscreenThumbs = 1;
    control.Close();
    CPageHeaders html;
    html.mimeType.Assign("text/html");
    rendered.clear();
    // After Close no picture is made, and the released renderer records nothing.
    EXPECT_TRUE(control.SnapPage(page, html, 0).isNull());
    EXPECT_TRUE(rendered.empty());
}

} // namespace
