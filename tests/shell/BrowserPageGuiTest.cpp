// The browser pane's page during a crawl: the main window's pop-up closer
// turns the crawl policy on and off, and while it is on nothing a page does
// waits for a user.
#include "foundation/AppHost.h"
#include "foundation/Prefs.h"
#include "shell/AppStateFunctions.h"
#include "shell/BrowserPage.h"
#include "shell/CrawlPolicy.h"
#include "shell/CurrentDocumentMaps.h"
#include "shell/MainFrame.h"
#include "shell/MapDoc.h"
#include "site/model/Web.h"
#include "support/RecordingAppHost.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A pane that would open every window a page asks for.
class WindowOpeningView : public QWebEngineView {
public:
    int windowsOpened = 0;

protected:
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType) override {
        ++windowsOpened;
        return nullptr;
    }
};

class BrowserPageTest : public testing::Test {
protected:
    BrowserPageTest() {
        prefs.SetWriteBack(false);
        g_appState = kAppIdle;
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.setPage(&page);
        view.show();
        // A dialog left open fails the test instead of hanging it.
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                ++dialogsShown;
                dialog->close();
            }
        });
        watchdog.start(200);
    }
    ~BrowserPageTest() override { g_appState = kAppIdle; }

    // Loads the page and waits, within a generous bound, until its script
    // has set the title to one that starts with the marker.
    QString LoadAndWaitForTitle(const QString& html, const QString& marker) {
        QEventLoop loop;
        const auto onTitle = QObject::connect(&page, &QWebEnginePage::titleChanged, &loop,
                                              [&loop, &marker](const QString& title) {
                                                  if (title.startsWith(marker))
                                                      loop.quit();
                                              });
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        page.setHtml(html);
        loop.exec();
        QObject::disconnect(onTitle);
        return page.title();
    }

    static void WaitMs(
        int ms, const std::function<bool()>& done = [] { return false; }) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        poll.start(50);
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    RecordingAppHost host;
    CPrefs prefs;
    CGlobalInstall<CPrefs> installPrefs{g_thePrefs, prefs};
    CWeb web;
    CGlobalInstall<CWeb> installWeb{g_theWeb, web};
    CCrawlPolicy policy;
    CGlobalInstall<CCrawlPolicy> installPolicy{g_crawlPolicy, policy};
    CCurrentDocumentMaps maps;
    CMapDoc doc{maps, nullptr};
    CMainFrame frame{doc, {}, true};

    QWebEngineProfile profile; // off the record
    CBrowserPage page{&profile};
    WindowOpeningView view;
    QTimer watchdog;
    int dialogsShown = 0;
};

TEST_F(BrowserPageTest, ThePopupCloserTurnsThePolicyForEveryPage) {
    CBrowserPage other(&profile);
    EXPECT_FALSE(page.IsSilent());
    frame.StartPopupCloser();
    EXPECT_TRUE(page.IsSilent());
    EXPECT_TRUE(other.IsSilent());
    frame.StopPopupCloser();
    EXPECT_FALSE(page.IsSilent());
    EXPECT_FALSE(other.IsSilent());

    // Without the program's switch a page is never silent.
    g_crawlPolicy.Install(nullptr);
    frame.StartPopupCloser();
    EXPECT_FALSE(page.IsSilent());
    g_crawlPolicy.Install(&policy);

    // What opens windows outside the page stays off, whatever the policy.
    const QWebEngineSettings* settings = page.settings();
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::PluginsEnabled));
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::PdfViewerEnabled));
    EXPECT_FALSE(settings->testAttribute(QWebEngineSettings::JavascriptCanOpenWindows));
    EXPECT_TRUE(settings->testAttribute(QWebEngineSettings::JavascriptEnabled));
}

TEST_F(BrowserPageTest, DuringACrawlAPageThatAsksQuestionsLoadsWithoutWaiting) {
    frame.StartPopupCloser();
    const QString title = LoadAndWaitForTitle("<script>alert('hello');"
                                              "var c = confirm('go on?');"
                                              "var p = prompt('name?', 'someone');"
                                              "document.title = 'done confirm=' + c + "
                                              "' prompt=' + p;</script>",
                                              "done");
    EXPECT_EQ(title, "done confirm=false prompt=null");
    EXPECT_EQ(dialogsShown, 0);
}

TEST_F(BrowserPageTest, ANewWindowIsRefusedOnlyDuringTheCrawl) {
    // Even where scripts may open windows, the page asks for none.
    page.settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    const auto opener = [](const QString& marker) {
        return "<script>window.open('about:blank', '_blank');document.title = '" + marker +
               "';</script>";
    };

    frame.StartPopupCloser();
    EXPECT_EQ(LoadAndWaitForTitle(opener("crawling"), "crawling"), "crawling");
    WaitMs(2000);
    EXPECT_EQ(view.windowsOpened, 0);

    // Afterwards the page asks its view, as any engine page does.
    frame.StopPopupCloser();
    EXPECT_EQ(LoadAndWaitForTitle(opener("idle"), "idle"), "idle");
    WaitMs(30000, [this] { return view.windowsOpened > 0; });
    EXPECT_EQ(view.windowsOpened, 1);
    EXPECT_EQ(dialogsShown, 0);
}

} // namespace
