// The way a new user makes a map: an address typed into the address bar
// and Enter crawl a loopback site; the tree fills, the map is made and shown
// in the browser pane, and a picture of the whole window is kept for the
// build's records.
#include "foundation/AppHost.h"
#include "harness/LoopbackServer.h"
#include "harness/TempDir.h"
#include "shell/BrowserOCXControl.h"
#include "shell/CrawlPolicy.h"
#include "shell/MainFrame.h"
#include "shell/MapCoolBar.h"
#include "shell/MapTreeView.h"
#include "shell/MapWebView.h"
#include "site/model/Page.h"
#include "support/ProgramWorld.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The browser engine frees some of its objects with a sized delete of
// another size, which AddressSanitizer would report.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }

namespace {

// Lets the event loop run for ms.
void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

namespace fs = std::filesystem;

LoopbackReply Page(const char* title, const char* links) {
    LoopbackReply reply;
    reply.body = std::string("<html><head><title>") + title + "</title></head><body>" + links +
                 "</body></html>";
    return reply;
}

// How many distinct colours a region of the picture holds: a pane that
// drew nothing has one.
int ColoursIn(const QImage& image, const QRect& region) {
    QSet<QRgb> colours;
    for (int y = region.top(); y <= region.bottom(); y += 2)
        for (int x = region.left(); x <= region.right(); x += 2)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

TEST(AddressBarTest, EnterMapsTheTypedSiteAndTheWindowShowsIt) {
    TempDir home;
    ProgramWorld world(home.Path());
    LoopbackServer server;
    server.On("/", Page("Shop", "<a href=\"a.htm\">A</a> <a href=\"b.htm\">B</a>"));
    server.On("/a.htm", Page("Apples", "<a href=\"c.htm\">C</a>"));
    server.On("/b.htm", Page("Bananas", ""));
    server.On("/c.htm", Page("Cherries", ""));
    g_appState = kAppIdle;
    CCrawlPolicy policy;
    const CGlobalInstall<CCrawlPolicy> installPolicy{g_crawlPolicy, policy};

    CMainFrame frame(world.doc, {}, false);
    frame.resize(1000, 700);
    frame.show();
    // The program's download layer, which shows pages in the pane.
    CBrowserOCXControl browser;
    browser.Init();
    browser.SetPane(frame.GetWebView(), [&world] { return world.doc.IsMapShownInBrowser(); });
    const CGlobalInstall<IBrowserControl> installBrowser{g_theBrowserControl, browser};
    QLineEdit* edit = frame.GetCoolBar()->GetAddressCombo()->lineEdit();
    // No scheme: the address is completed, not taken as a relative one.
    const std::string typed = "127.0.0.1:" + std::to_string(server.Port()) + "/";
    edit->setText(QString::fromStdString(typed));
    // Where the keyboard's Enter arrives: the combo the line passes its
    // focus to.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit->focusProxy(), &enter); // the crawl runs within

    EXPECT_EQ(g_appState, kAppIdle);
    EXPECT_TRUE(world.doc.IsBuilt());
    EXPECT_TRUE(world.maps.HasCurrentMap())
        << (world.host.Boxes().empty() ? std::string() : world.host.Boxes().back().text);
    EXPECT_EQ(world.globals.Prefs().RecentUrlList.GetEntries().front(), typed);
    CMapTreeView* tree = frame.GetTreeView();
    EXPECT_TRUE(tree->isEnabled());
    ASSERT_EQ(tree->RootItem()->childCount(), 1);
    QTreeWidgetItem* homeItem = tree->RootItem()->child(0);
    ASSERT_NE(CMapTreeView::PageOf(homeItem), nullptr);
    EXPECT_EQ(CMapTreeView::PageOf(homeItem)->GetUrl().View(), server.Url("/"));
    int pages = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        pages += CMapTreeView::PageOf(*it) != nullptr;
    EXPECT_EQ(pages, 4);

    // The crawl ends with the map on its way into the pane.
    CMapWebView* pane = frame.GetWebView();
    for (int tries = 0;
         tries < 400 && !(world.doc.IsMapShownInBrowser() && pane->IsDocumentComplete()); ++tries)
        Wait(50);
    ASSERT_TRUE(world.doc.IsMapShownInBrowser()) << pane->GetCurrentURL();
    ASSERT_TRUE(pane->IsDocumentComplete());
    // Locate on Map finds a page's link on the shown map.
    QTreeWidgetItem* apples = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (CMapTreeView::PageOf(*it) &&
            CMapTreeView::PageOf(*it)->GetUrl().View() == server.Url("/a.htm"))
            apples = *it;
    ASSERT_NE(apples, nullptr);
    tree->setCurrentItem(apples);
    for (int tries = 0; tries < 100 && !frame.IsCommandEnabled(ID_PAGE_LOCATE); ++tries)
        Wait(50);
    EXPECT_TRUE(frame.IsCommandEnabled(ID_PAGE_LOCATE));
    frame.RunCommand(ID_PAGE_LOCATE);

    // The window after the crawl, kept as a file beside the build; checked by
    // what it is made of, not pixel by pixel. The engine paints the map a
    // moment after it loaded.
    QImage shot;
    const auto inShot = [&frame](const QWidget* widget) {
        return QRect(widget->mapTo(&frame, QPoint(0, 0)), widget->size());
    };
    for (int tries = 0; tries < 100; ++tries) {
        Wait(100);
        shot = frame.grab().toImage();
        if (ColoursIn(shot, inShot(pane)) > 4)
            break;
    }
    const fs::path folder = fs::path(ZELVARO_DATA_ROOT).parent_path() / "artefacts";
    fs::create_directories(folder);
    EXPECT_TRUE(shot.save(QString::fromStdString((folder / "main-window.png").string())));
    ASSERT_EQ(shot.size(), frame.size() * frame.devicePixelRatio());
    EXPECT_GT(ColoursIn(shot, inShot(pane)), 4);
    EXPECT_TRUE(frame.GetCoolBar()->GetMainToolBar()->isVisible());
    EXPECT_GT(ColoursIn(shot, inShot(frame.GetCoolBar()->GetMainToolBar())), 10);
    EXPECT_GT(ColoursIn(shot, inShot(tree->viewport())), 4);
    EXPECT_GT(inShot(tree).width(), 40);
    EXPECT_GT(inShot(pane).width(), inShot(tree).width());
    EXPECT_TRUE(frame.statusBar()->isVisible());
    browser.SetPane(nullptr, {});
    browser.Close();
}

} // namespace
