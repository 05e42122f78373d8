// The way a new user makes a map: an address typed into the address bar
// and Enter crawl a loopback site; the tree fills, the map is made, and a
// picture of the whole window is kept for the build's records.
#include "foundation/AppHost.h"
#include "harness/LoopbackServer.h"
#include "harness/TempDir.h"
#include "shell/MainFrame.h"
#include "shell/MapCoolBar.h"
#include "shell/MapTreeView.h"
#include "site/model/Page.h"
#include "support/ProgramWorld.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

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

    CMainFrame frame(world.doc, {}, true);
    frame.resize(1000, 700);
    frame.show();
    QLineEdit* edit = frame.GetCoolBar()->GetAddressCombo()->lineEdit();
    // No scheme: the address is completed, not taken as a relative one.
    const std::string typed = "127.0.0.1:" + std::to_string(server.Port()) + "/";
    edit->setText(QString::fromStdString(typed));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter); // the crawl runs within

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

    // The window after the crawl, kept as a file beside the build; checked by
    // what it is made of, not pixel by pixel.
    QCoreApplication::processEvents();
    const QImage shot = frame.grab().toImage();
    const fs::path folder = fs::path(ZELVARO_DATA_ROOT).parent_path() / "artefacts";
    fs::create_directories(folder);
    EXPECT_TRUE(shot.save(QString::fromStdString((folder / "main-window.png").string())));
    ASSERT_EQ(shot.size(), frame.size() * frame.devicePixelRatio());
    const auto inShot = [&frame](const QWidget* widget) {
        return QRect(widget->mapTo(&frame, QPoint(0, 0)), widget->size());
    };
    EXPECT_TRUE(frame.GetCoolBar()->GetMainToolBar()->isVisible());
    EXPECT_GT(ColoursIn(shot, inShot(frame.GetCoolBar()->GetMainToolBar())), 10);
    EXPECT_GT(ColoursIn(shot, inShot(tree->viewport())), 4);
    EXPECT_GT(inShot(tree).width(), 40);
    EXPECT_TRUE(frame.statusBar()->isVisible());
}

} // namespace
