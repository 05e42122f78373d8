// The page methods reach the program only from its own pages: remote pages,
// frames with remote content inside a trusted page and pages the pane
// moved on to never reach them.
#include "foundation/AppHost.h"
#include "foundation/Prefs.h"
#include "harness/LoopbackServer.h"
#include "shell/BrowserPage.h"
#include "shell/CrawlPolicy.h"
#include "shell/MapWebView.h"
#include "shell/PageMethods.h"
#include "support/ShellTestHost.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// The fixture's pane trusts only local files under the folder's own/ subfolder. Its page methods
// push each action they run onto calls, so a test can see exactly which calls got through.
class PageMethodsTest : public testing::Test {
protected:
    PageMethodsTest() {
        prefs.SetWriteBack(false);
        g_appState = kAppIdle;
        trustedFolder = folder.path() + "/own/";
        QDir().mkpath(trustedFolder);
        // Trust goes by path prefix: a local file elsewhere in the temporary folder, or any http
        // URL, is not trusted.
        pane.SetTrustTest([this](const QUrl& url) {
            return url.isLocalFile() && url.toLocalFile().startsWith(trustedFolder);
        });
        CPageMethods::Actions actions;
        actions.newTask = [this] { calls.push_back("NewTask"); };
        actions.newMap = [this](const std::string& address) {
            calls.push_back("NewMap " + address);
        };
        pane.GetPageMethods().SetActions(actions);
        pane.setAttribute(Qt::WA_DontShowOnScreen);
        pane.resize(800, 600);
        pane.show();
    }
    ~PageMethodsTest() override { g_appState = kAppIdle; }

    std::string OwnPage(const std::string& html) {
        // Each call writes a new numbered file inside the trusted folder, so every own page has a
        // fresh URL.
        const QString path = trustedFolder + "page" + QString::number(++pages) + ".htm";
        std::ofstream(path.toStdString()) << html;
        return QUrl::fromLocalFile(path).toString().toStdString();
    }

    // Shows url and waits, within a generous bound, for a title that starts
    // with marker.
    QString ShowAndWaitForTitle(const std::string& url, const QString& marker) {
        // The title is polled every 50 ms. After 30 s the helper gives up and returns whatever
        // title there is, so a failing check shows it.
        QEventLoop loop;
        const auto check = [&] {
            if (pane.GetPage()->title().startsWith(marker))
                loop.quit();
        };
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, check);
        poll.start(50);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        // Navigation starts only after both timers are set, so even a quick title change is caught
        // by the loop.
        pane.NavigateUtf8(url);
        loop.exec();
        return pane.GetPage()->title();
    }

    static void WaitMs(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // In the program's own script world of the page shown.
    bool TransportInPane() {
        return pane.RunScript("typeof qt !== 'undefined' && !!qt.webChannelTransport", 10000)
            .toBool();
    }

    ShellTestHost host;
    CPrefs prefs;
    CGlobalInstall<CPrefs> installPrefs{g_thePrefs, prefs};
    CCrawlPolicy policy;
    CGlobalInstall<CCrawlPolicy> installPolicy{g_crawlPolicy, policy};
    QTemporaryDir folder;
    QString trustedFolder;
    int pages = 0;
    CMapWebView pane;
    std::vector<std::string> calls;
    // The loopback server gives the remote pages, on http URLs the trust test rejects.
    LoopbackServer server;
};

// A remote page's attempts to call: through the page's names, and by
// posting the bridge's own event.
const char* const kRemoteAttempts =
    "<script>"
    "function attempt() {"
    "  if (window.zelvaro) zelvaro.NewTask();"
    "  document.dispatchEvent(new CustomEvent('zelvaro-call',"
    "    { detail: JSON.stringify({ id: 1, method: 'NewTask', args: [] }) }));"
    "  try { qt.webChannelTransport.send('{}'); } catch (e) {}"
    "}"
    "attempt(); setTimeout(attempt, 1500);"
    "document.title = 'remote qt=' + typeof qt + ' zelvaro=' + typeof window.zelvaro;"
    "</script>";

TEST_F(PageMethodsTest, TheProgramsOwnPageCallsAndARemotePageCannot) {
    const std::string own =
        OwnPage("<script>document.addEventListener('zelvaroready', function () {"
                "  zelvaro.NewMap('http://example.invalid/').then(function (answer) {"
                "    document.title = 'called ' + answer + ' ' + zelvaro.Version; });"
                "});</script>");
    // Once the ready event comes, the own page calls NewMap and writes the answer and Version into
    // its title.
    const QString title = ShowAndWaitForTitle(own, "called");
    EXPECT_TRUE(title.startsWith("called true Zelvaro")) << title.toStdString();
    WaitMs(200); // the work is queued
    EXPECT_EQ(calls, std::vector<std::string>{"NewMap http://example.invalid/"});
    // The transport is present in the program's script world while the own page is shown.
    EXPECT_TRUE(TransportInPane());

    server.On("/", LoopbackReply{200, "text/html", {}, kRemoteAttempts});
    // In its own world, the remote page sees neither qt nor the methods object.
    EXPECT_EQ(ShowAndWaitForTitle(server.Url(), "remote"), "remote qt=undefined zelvaro=undefined");
    // Waits past the second attempt at 1.5 s, so calls made after the load must also fail to reach
    // calls.
    WaitMs(2500);
    EXPECT_EQ(calls.size(), 1u);

    // A call that still arrives for the page left is refused.
    EXPECT_FALSE(pane.GetPageMethods().NewTask());
    // Gives any queued work time to run before counting again.
    WaitMs(200);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(PageMethodsTest, AFrameWithRemoteContentInsideAnOwnPageCannotCall) {
    server.On(
        "/frame",
        LoopbackReply{200,
                      "text/html",
                      {},
                      "<script>"
                      "var seen = typeof qt;"
                      "try { parent.document.dispatchEvent(new CustomEvent('zelvaro-call',"
                      "  { detail: JSON.stringify({ id: 1, method: 'NewTask', args: [] }) }));"
                      "  seen += ' reached'; } catch (e) { seen += ' blocked'; }"
                      "try { parent.zelvaro.NewTask(); seen += ' called'; } catch (e) {}"
                      "parent.postMessage(seen, '*');"
                      "</script>"});
    const std::string own = OwnPage(
        "<script>var ready = false;"
        "document.addEventListener('zelvaroready', function () { ready = true; });"
        "window.addEventListener('message', function (event) {"
        "  setTimeout(function () { document.title = 'frame ' + event.data + ' ready=' + ready; },"
        "             1000); });</script>"
        "<iframe src='" +
        server.Url("/frame") + "'></iframe>");
    // The program's pages get no remote content at all; let this one have
    // it, to show that the frame still cannot reach the methods.
    pane.GetPage()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                                             true);
    // The frame sees no qt, and touching the parent's document from another origin throws, as does
    // parent.zelvaro. The own page still got its ready event.
    EXPECT_EQ(ShowAndWaitForTitle(own, "frame"), "frame undefined blocked ready=true");
    WaitMs(1000);
    EXPECT_TRUE(calls.empty());
}

TEST_F(PageMethodsTest, AfterMovingFromAnOwnPageToARemoteOneItsCallsAreIgnored) {
    const std::string own = OwnPage("<script>document.addEventListener('zelvaroready',"
                                    "  function () { document.title = 'ready'; });</script>");
    ASSERT_EQ(ShowAndWaitForTitle(own, "ready"), "ready");
    server.On("/", LoopbackReply{200, "text/html", {}, kRemoteAttempts});
    // The same remote attempts are run after an own page with a working bridge was shown.
    EXPECT_TRUE(ShowAndWaitForTitle(server.Url(), "remote").startsWith("remote"));
    WaitMs(2500);
    // Calls stays empty: the bridge set up for the own page does not carry over to the remote one.
    EXPECT_TRUE(calls.empty());
}

} // namespace
