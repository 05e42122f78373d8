// The browser pane and its control over the engine: waits that end on the
// load, a time-out or a stop, showing pages, the links only the rendered
// page has, page pictures, feeds, and the engine's user agent.
#include "foundation/AppHost.h"
#include "foundation/BuiltinPictures.h"
#include "foundation/Prefs.h"
#include "harness/LoopbackServer.h"
#include "shell/BrowserOCXControl.h"
#include "shell/BrowserPage.h"
#include "shell/CrawlPolicy.h"
#include "shell/EngineUserAgent.h"
#include "shell/MapWebView.h"
#include "site/crawl/WebWalk.h"
#include "site/download/IPageRenderer.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Web.h"
#include "support/ShellTestHost.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Lets the event loop run for ms.
void Wait(int ms) {
    // A nested loop delivers timers and engine signals while the test blocks, and the single shot
    // quits it after ms.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The fixture's pane is shown but kept off screen at 800 x 600 and is wired to a browser control;
// prefs, web and crawl policy are tied to their globals through CGlobalInstall members. Members
// are built in declaration order, so those globals are set before the pane and control exist. They
// are destroyed in reverse order, so the control and pane go first.
class MapWebViewTest : public testing::Test {
protected:
    MapWebViewTest() {
        prefs.SetWriteBack(false);
        // A 30 s page time-out keeps local loads well clear of it; one test lowers it to force a
        // time-out.
        prefs.PageTimeout = 30000;
        g_appState = kAppIdle;
        // WA_DontShowOnScreen lets show() lay out and load the pane without a window appearing.
        pane.setAttribute(Qt::WA_DontShowOnScreen);
        pane.resize(800, 600);
        pane.show();
        control.Init();
        control.SetPane(&pane, [] { return true; });
    }
    ~MapWebViewTest() override {
        // Tests change the global g_appState, so it is put back to idle for the next test.
        control.Close();
        g_appState = kAppIdle;
    }

    // The temporary ofstream is flushed and closed at the end of its statement, so the file is
    // complete before its URL is navigated to.
    std::string Page(const std::string& name, const std::string& html) {
        const QString path = folder.filePath(QString::fromStdString(name));
        std::ofstream(path.toStdString()) << html;
        return QUrl::fromLocalFile(path).toString().toStdString();
    }

    ShellTestHost host;
    CPrefs prefs;
    CGlobalInstall<CPrefs> installPrefs{g_thePrefs, prefs};
    CWeb web;
    CWebWalk walk{web, nullptr};
    CGlobalInstall<CWeb> installWeb{g_theWeb, web};
    CCrawlPolicy policy;
    CGlobalInstall<CCrawlPolicy> installPolicy{g_crawlPolicy, policy};
    QTemporaryDir folder;
    CMapWebView pane;
    CBrowserOCXControl control;
};

TEST_F(MapWebViewTest, TheWaitEndsOnTheLoadATimeOutOrAStop) {
    pane.NavigateUtf8(Page("a.htm", "<title>A</title><p>a"));
    // A local file completes well inside the limit, and the title comes from the page just loaded.
    EXPECT_EQ(pane.WaitForDocument(30000), PaneWait::kCompleted);
    EXPECT_EQ(pane.GetTitle(), "A");
    EXPECT_EQ(pane.WaitBusy(30000), 0);

    // The server takes the request but never answers, so the load stays pending and only the
    // wait's own limit can end it.
    LoopbackServer server;
    LoopbackReply silent;
    silent.silent = true;
    server.On("/", silent);
    QElapsedTimer elapsed;
    elapsed.start();
    pane.NavigateUtf8(server.Url());
    // WaitBusy(1000) returns at its own 1000 ms limit; the 20 s bound shows it did not run to the
    // 30 s page time-out.
    EXPECT_EQ(pane.WaitBusy(1000), 128);
    EXPECT_LT(elapsed.elapsed(), 20000);
    g_appState = kAppCrawling;
    // The same time-out gives a different result once g_appState is crawling.
    EXPECT_EQ(pane.WaitBusy(1000), 258);

    // Stop during a long wait.
    QTimer::singleShot(500, [] { g_appState = kAppStopping; });
    elapsed.restart();
    EXPECT_EQ(pane.WaitForDocument(60000), PaneWait::kStopped);
    EXPECT_LT(elapsed.elapsed(), 30000);
    // Exiting is no success either.
    g_appState = kAppExiting;
    EXPECT_EQ(pane.WaitBusy(60000), 128);
}

TEST_F(MapWebViewTest, LoadPageShowsWaitsAndLeavesAShownPageAlone) {
    const std::string url = Page("b.htm", "<title>B</title><p>b");
    int starts = 0;
    // Counting every navigation the engine starts shows which LoadUrl calls actually reach the
    // pane.
    QObject::connect(pane.GetPage(), &QWebEnginePage::loadStarted, [&starts] { ++starts; });

    EXPECT_EQ(control.LoadUrl(url, 0).status, kStatusOk);
    EXPECT_TRUE(pane.IsDocumentComplete());
    EXPECT_EQ(control.GetCurrentTitle(), "B");
    EXPECT_EQ(control.GetCurrentURL(), url);
    EXPECT_EQ(starts, 1);
    // The URL already shown and complete is loaded again without a new navigation.
    EXPECT_EQ(control.LoadUrl(url, 0).status, kStatusOk);
    EXPECT_EQ(starts, 1);

    // Show-only returns with the navigation started.
    EXPECT_EQ(control.LoadUrl(Page("c.htm", "<p>c"), kRequestShowOnly).status, kStatusOk);
    EXPECT_FALSE(pane.IsDocumentComplete());
    EXPECT_EQ(pane.WaitForDocument(30000), PaneWait::kCompleted);

    // A page the download cannot find is never shown.
    const int before = starts;
    const std::string missing =
        QUrl::fromLocalFile(folder.filePath("none.htm")).toString().toStdString();
    EXPECT_EQ(control.LoadUrl(missing, 0).status, kStatusNotFound);
    EXPECT_EQ(starts, before);

    // Nor is a file the pane cannot show: a type not accepted, and an
    // accepted one the pane has no viewer for whose bytes are no text.
    for (const char* name : {"data.zip", "data.pdf"}) {
        // Both files get identical bytes, so only the extension differs, and each must give
        // kStatusUnsupportedType with no navigation.
        std::ofstream(folder.filePath(name).toStdString(), std::ios::binary)
            << std::string("PK\0\3", 4);
        const std::string file =
            QUrl::fromLocalFile(folder.filePath(name)).toString().toStdString();
        EXPECT_EQ(control.LoadUrl(file, 0).status, kStatusUnsupportedType) << name;
    }
    EXPECT_EQ(starts, before);

    // A page whose picture never comes: the pane timed out.
    LoopbackServer server;
    server.On("/", LoopbackReply{200, "text/html", {}, "<img src='/pic.gif'>"});
    LoopbackReply silent;
    silent.silent = true;
    server.On("/pic.gif", silent);
    // Lowered to 2 s so the picture request that never gets an answer makes LoadUrl report
    // kStatusTimedOut quickly.
    prefs.PageTimeout = 2000;
    EXPECT_EQ(control.LoadUrl(server.Url(), 0).status, kStatusTimedOut);
}

TEST_F(MapWebViewTest, RenderedLinksAreAddedOnceAndOnlyForTheShownPage) {
    // One link is in the markup and one is added only by script, so only the rendered page has it.
    const std::string start = Page("start.htm", "<a href='plain.htm'>plain</a><script>"
                                                "var a = document.createElement('a');"
                                                "a.href = 'made.htm'; a.textContent = 'made';"
                                                "document.body.appendChild(a);</script>");
    web.SetTraverseMode(kModeMainSite);
    CLink* startLink = web.AdoptStartLink(std::make_unique<CLink>(kLinkAnchor, start, nullptr));
    CPage* home = walk.AddLinkTarget(startLink);
    ASSERT_NE(home, nullptr);
    const auto count = [home](const std::string& name) {
        int found = 0;
        for (const auto& link : home->GetOutLinks())
            if (link->GetUrl().View().ends_with(name)) {
                ++found;
                EXPECT_EQ(link->GetLine(), 1);
                EXPECT_EQ(link->GetColumn(), 1);
            }
        return found;
    };

    g_appState = kAppCrawling;
    // With nothing shown, no rendered link can be added.
    control.AddRenderedLinks(*home, walk); // the pane shows nothing yet
    EXPECT_EQ(count("made.htm"), 0);

    pane.NavigateUtf8(start);
    ASSERT_EQ(pane.WaitForDocument(30000), PaneWait::kCompleted);
    control.AddRenderedLinks(*home, walk);
    // Called twice on the same shown page, yet each link is present once.
    control.AddRenderedLinks(*home, walk);
    EXPECT_EQ(count("made.htm"), 1);
    EXPECT_EQ(count("plain.htm"), 1);

    // Only while crawling.
    g_appState = kAppIdle;
    // Removing a link leaves a gap a call could refill; the size staying at left shows nothing is
    // added while idle.
    home->RemoveLink(home->GetOutLinks().front().get());
    const std::size_t left = home->GetOutLinks().size();
    control.AddRenderedLinks(*home, walk);
    EXPECT_EQ(home->GetOutLinks().size(), left);
}

TEST(EngineUserAgentTest, IsTheOneTheEngineSends) {
    QWebEngineProfile profile;
    // A default profile's httpUserAgent is the string EngineUserAgent must match.
    EXPECT_EQ(EngineUserAgent(), profile.httpUserAgent().toStdString());
}

// A renderer that never makes a picture, as when a page times out.
class NoPictureRenderer : public IPageRenderer {
public:
    // Only a reference to the caller's counter is kept, so the counter must outlive the renderer.
    explicit NoPictureRenderer(int& calls) : m_calls(calls) {}
    QImage RenderPage(const std::string&) override {
        ++m_calls;
        return {};
    }

private:
    int& m_calls;
};

TEST_F(MapWebViewTest, APictureTheRendererCouldNotMakeIsNotTakenFromThePane) {
    int renders = 0;
    control.SetPageRenderer(std::make_unique<NoPictureRenderer>(renders));
    int starts = 0;
    QObject::connect(pane.GetPage(), &QWebEnginePage::loadStarted, [&starts] { ++starts; });
    const std::string url = Page("pic.htm", "<body style='background:#36c'><h1>Picture</h1>");
    // Page and headers stand as a download would leave them: status OK and text/html.
    CPage page(CLink(kLinkAnchor, url, nullptr), nullptr);
    CPageHeaders headers;
    headers.status = kStatusOk;
    headers.mimeType.Assign("text/html");

    prefs.OffscreenThumbs = 1;
    // With off-screen pictures on, SnapPage asks only the renderer and returns its null picture;
    // starts staying 0 shows the pane never navigated.
    EXPECT_TRUE(control.SnapPage(page, headers, 0).isNull());
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(starts, 0);

    // With off-screen pictures off the pane shows the page and takes it.
    prefs.OffscreenThumbs = 0;
    // Now the renderer is not called again, and the pane loads the page and gives a picture of
    // kPagePictureWidth by kPagePictureHeight.
    const QImage picture = control.SnapPage(page, headers, 0);
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(picture.size(), QSize(kPagePictureWidth, kPagePictureHeight));
}

TEST_F(MapWebViewTest, AFeedIsShownThroughTheFeedTemplate) {
    // The control is the global browser control only for the scope of this test.
    const CGlobalInstall<IBrowserControl> installControl{g_theBrowserControl, control};
    // Without the feed template in the templates folder, nothing below can pass.
    ASSERT_TRUE(std::filesystem::exists(prefs.GetTemplatesFolder() + "_Feeds.htm.xsl"));
    // Feed text with markup in it, and links that must not become script.
    const std::string feed =
        Page("news.xml",
             "<?xml version='1.0'?><rss version='2.0'><channel><title>Orchard news</title>"
             "<link>https://orchard.example/</link><description>About apples</description>"
             "<item><title>&lt;script&gt;document.title='owned'&lt;/script&gt;Harvest</title>"
             "<link>javascript:document.title='owned'</link><description>Early</description></item>"
             "<item><title>Pruning</title><link> HTTP://orchard.example/pruning</link></item>"
             "</channel></rss>");
    pane.NavigateUtf8(feed);
    ASSERT_EQ(pane.WaitForDocument(30000), PaneWait::kCompleted);
    QVariant shown;
    // Polls every 100 ms, for about 10 s at most, until the element with id
    // Tessarin-Contained-Feed exists.
    for (int tries = 0; tries < 100 && !shown.toBool(); ++tries) {
        Wait(100);
        shown = pane.RunScript("document.getElementById('Tessarin-Contained-Feed') !== null", 5000);
    }
    ASSERT_TRUE(shown.toBool());
    // The control still reports the feed's own file URL.
    EXPECT_EQ(control.GetCurrentURL(), feed);
    const QVariantMap page =
        pane.RunScript("({ text: document.body.innerText, title: document.title,"
                       "   links: Array.from(document.links, function (a) { return a.href; }) })",
                       5000)
            .toMap();
    // The escaped script in the item title shows as plain text, and the document title is the
    // channel's title.
    EXPECT_TRUE(page["text"].toString().contains("<script>document.title='owned'</script>Harvest"));
    EXPECT_EQ(page["title"].toString(), "Orchard news");
    // The javascript: link is absent, and the other comes out with no leading space and a
    // lower-case scheme.
    EXPECT_EQ(page["links"].toStringList(),
              QStringList({"https://orchard.example/", "http://orchard.example/pruning"}));
}

} // namespace
