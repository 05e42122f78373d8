// The browser pane and its control over the engine: waits that end on the
// load, a time-out or a stop, showing pages, and the links only the
// rendered page has.
#include "foundation/AppHost.h"
#include "foundation/Prefs.h"
#include "harness/LoopbackServer.h"
#include "shell/BrowserOCXControl.h"
#include "shell/BrowserPage.h"
#include "shell/CrawlPolicy.h"
#include "shell/MapWebView.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Web.h"
#include "support/ShellTestHost.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

namespace {

class MapWebViewTest : public testing::Test {
protected:
    MapWebViewTest() {
        prefs.SetWriteBack(false);
        prefs.PageTimeout = 30000;
        g_appState = kAppIdle;
        pane.setAttribute(Qt::WA_DontShowOnScreen);
        pane.resize(800, 600);
        pane.show();
        control.Init();
        control.SetPane(&pane, [] { return true; });
    }
    ~MapWebViewTest() override {
        control.Close();
        g_appState = kAppIdle;
    }

    std::string Page(const std::string& name, const std::string& html) {
        const QString path = folder.filePath(QString::fromStdString(name));
        std::ofstream(path.toStdString()) << html;
        return QUrl::fromLocalFile(path).toString().toStdString();
    }

    ShellTestHost host;
    CPrefs prefs;
    CGlobalInstall<CPrefs> installPrefs{g_thePrefs, prefs};
    CWeb web;
    CGlobalInstall<CWeb> installWeb{g_theWeb, web};
    CCrawlPolicy policy;
    CGlobalInstall<CCrawlPolicy> installPolicy{g_crawlPolicy, policy};
    QTemporaryDir folder;
    CMapWebView pane;
    CBrowserOCXControl control;
};

TEST_F(MapWebViewTest, TheWaitEndsOnTheLoadATimeOutOrAStop) {
    pane.NavigateUtf8(Page("a.htm", "<title>A</title><p>a"));
    EXPECT_EQ(pane.WaitForDocument(30000), PaneWait::kCompleted);
    EXPECT_EQ(pane.GetTitle(), "A");
    EXPECT_EQ(pane.WaitBusy(30000), 0);

    LoopbackServer server;
    LoopbackReply silent;
    silent.silent = true;
    server.On("/", silent);
    QElapsedTimer elapsed;
    elapsed.start();
    pane.NavigateUtf8(server.Url());
    EXPECT_EQ(pane.WaitBusy(1000), 128);
    EXPECT_LT(elapsed.elapsed(), 20000);
    g_appState = kAppCrawling;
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
    QObject::connect(pane.GetPage(), &QWebEnginePage::loadStarted, [&starts] { ++starts; });

    EXPECT_EQ(control.LoadUrl(url, 0).status, kStatusOk);
    EXPECT_TRUE(pane.IsDocumentComplete());
    EXPECT_EQ(control.GetCurrentTitle(), "B");
    EXPECT_EQ(control.GetCurrentURL(), url);
    EXPECT_EQ(starts, 1);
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
    prefs.PageTimeout = 2000;
    EXPECT_EQ(control.LoadUrl(server.Url(), 0).status, kStatusTimedOut);
}

TEST_F(MapWebViewTest, RenderedLinksAreAddedOnceAndOnlyForTheShownPage) {
    const std::string start = Page("start.htm", "<a href='plain.htm'>plain</a><script>"
                                                "var a = document.createElement('a');"
                                                "a.href = 'made.htm'; a.textContent = 'made';"
                                                "document.body.appendChild(a);</script>");
    web.SetTraverseMode(kModeMainSite);
    CLink* startLink = web.AdoptStartLink(std::make_unique<CLink>(kLinkAnchor, start, nullptr));
    CPage* home = web.AddLinkTarget(startLink);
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
    control.AddRenderedLinks(*home); // the pane shows nothing yet
    EXPECT_EQ(count("made.htm"), 0);

    pane.NavigateUtf8(start);
    ASSERT_EQ(pane.WaitForDocument(30000), PaneWait::kCompleted);
    control.AddRenderedLinks(*home);
    control.AddRenderedLinks(*home);
    EXPECT_EQ(count("made.htm"), 1);
    EXPECT_EQ(count("plain.htm"), 1);

    // Only while crawling.
    g_appState = kAppIdle;
    home->RemoveLink(home->GetOutLinks().front().get());
    const std::size_t left = home->GetOutLinks().size();
    control.AddRenderedLinks(*home);
    EXPECT_EQ(home->GetOutLinks().size(), left);
}

} // namespace
