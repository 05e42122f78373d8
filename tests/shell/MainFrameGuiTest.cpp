/*
 * Tests the main window CMainFrame: where a kept placement is accepted, how F6 cycles panes, the
 * size of a first window, the File and Help menus, and what closing does in each application
 * state. Further tests cover which commands run, how they reach the scheduler and dialogs
 * installed as globals, progress painting and file drops. MainFrameTest installs its CPrefs and
 * CWeb as the globals and keeps g_appState idle around each test. MainFramePaneTest adds a shown
 * window whose browser pane loads pages written to a temporary folder.
 */
#include "foundation/AppHost.h"
#include "foundation/Prefs.h"
#include "foundation/XmlDoc.h"
#include "foundation/XslTransform.h"
#include "platform/RegistryStore.h"
#include "shell/AppStateFunctions.h"
#include "shell/BrowserPage.h"
#include "shell/BusyDlg.h"
#include "shell/CrawlPolicy.h"
#include "shell/CurrentDocumentMaps.h"
#include "shell/FrameDialogs.h"
#include "shell/MainFrame.h"
#include "shell/MapCoolBar.h"
#include "shell/MapDoc.h"
#include "shell/MapTreeView.h"
#include "shell/MapWebView.h"
#include "shell/ProfileKey.h"
#include "shell/ProgramPageActions.h"
#include "shell/ScheduleCommands.h"
#include "site/model/Web.h"
#include "support/RecordingAppHost.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDropEvent>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWindow>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>

namespace {

// Lets the event loop run for ms.
void Wait(int ms) {
    // A nested event loop, unlike a sleep, lets timers, page loads and queued calls run while the
    // test waits.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// sendEvent delivers the press and release straight to the given widget, whatever currently has
// the focus.
void PressDelete(QWidget* widget) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

TEST(MainFramePlacementTest, ASavedRectangleMustLieOnTheScreen) {
    const QRect screen(0, 0, 1920, 1080);
    // The helper takes an exclusive right and bottom edge, so rect(0, 0, 1920, 1080) is a 1920 by
    // 1080 rectangle that exactly fills the screen.
    const auto rect = [](int left, int top, int right, int bottom) {
        return QRect(left, top, right - left, bottom - top);
    };
    EXPECT_TRUE(CMainFrame::IsPlacementAccepted(rect(0, 0, 1920, 1080), screen));
    EXPECT_TRUE(CMainFrame::IsPlacementAccepted(rect(100, 50, 900, 700), screen));
    // One pixel past the right or bottom edge, a left edge at -1, a left edge at 1920, or a zero
    // width (100 to 100) are all rejected.
    EXPECT_FALSE(CMainFrame::IsPlacementAccepted(rect(0, 0, 1921, 1080), screen));
    EXPECT_FALSE(CMainFrame::IsPlacementAccepted(rect(0, 0, 1920, 1081), screen));
    EXPECT_FALSE(CMainFrame::IsPlacementAccepted(rect(-1, 0, 800, 600), screen));
    EXPECT_FALSE(CMainFrame::IsPlacementAccepted(rect(1920, 0, 2400, 600), screen));
    EXPECT_FALSE(CMainFrame::IsPlacementAccepted(rect(100, 100, 100, 600), screen));
    // A second screen to the right is part of the desktop.
    EXPECT_TRUE(CMainFrame::IsPlacementAccepted(rect(2000, 0, 2600, 600), QRect(0, 0, 3840, 1080)));
}

TEST(MainFramePanesTest, F6MovesRoundThePanesPassingDisabledOnes) {
    const struct {
        int current;
        bool backwards;
        std::array<bool, 3> enabled;
        int next;
    } rows[] = {
        {0, false, {true, true, true}, 1},
        {1, false, {true, true, true}, 2},
        {2, false, {true, true, true}, 0},
        {1, false, {true, true, false}, 0}, // the tree to the address bar past the pane
        {0, false, {true, false, true}, 2},
        {0, true, {true, true, true}, 2},
        {2, true, {true, false, true}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.current << (row.backwards ? " back" : ""));
        // Panes 0 to 2 wrap around and disabled ones are skipped. From 1 with pane 2 off, forward
        // gives 0; backwards from 2 with pane 1 off also gives 0.
        EXPECT_EQ(CMainFrame::NextPane(row.current, row.backwards, row.enabled), row.next);
    }
}

class MainFrameTest : public testing::Test {
protected:
    MainFrameTest() {
        prefs.SetWriteBack(false);
        // Tests change g_appState freely; the constructor and destructor both put it back to idle
        // so no test leaks a state into the next.
        g_appState = kAppIdle;
    }
    ~MainFrameTest() override { g_appState = kAppIdle; }

    RecordingAppHost host;
    CPrefs prefs;
    // Each install comes right after the object it installs, so members are built in that order
    // and torn down in reverse: the global is uninstalled before its object dies. doc follows maps
    // because it takes maps.
    CGlobalInstall<CPrefs> installPrefs{g_thePrefs, prefs};
    CWeb web;
    CGlobalInstall<CWeb> installWeb{g_theWeb, web};
    CCurrentDocumentMaps maps;
    CMapDoc doc{maps, nullptr};
};

// A first run has no kept place: the window takes most of the screen, not
// the size of its empty panes; a kept place is used as it was.
TEST_F(MainFrameTest, AWindowWithoutAKeptPlaceTakesMostOfTheScreen) {
    QTemporaryDir folder;
    RegistryStore store(folder.filePath("settings.reg").toStdString());
    // The settings store is an empty file in a fresh folder, so the first frame finds no kept
    // place.
    const CGlobalInstall<RegistryStore> installStore(g_theRegistry, store);
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    QSize smallest;
    {
        CMainFrame frame(doc, {}, true);
        smallest = frame.minimumSize();
        // For an available area of 1920 by 1040, the frame is 1440 by 780, unless the minimum size
        // is larger in either direction.
        EXPECT_EQ(frame.size(), (screen * 3 / 4).expandedTo(smallest));
    }
    const RegistryKey key = OpenProfileKey("Main Window");
    // The kept rectangle is 20 pixels over the minimum in each direction, so it is used as stored,
    // not enlarged.
    const QRect kept(10, 20, smallest.width() + 20, smallest.height() + 20);
    // Right and Bottom are stored as exclusive edges. QRect::right() is inclusive, hence the +1:
    // left 10 with width w+20 stores Right as 10+w+20.
    for (const auto& [name, value] : {std::pair<const char*, int>{"Left", kept.left()},
                                      {"Top", kept.top()},
                                      {"Right", kept.right() + 1},
                                      {"Bottom", kept.bottom() + 1}})
        key.SetDword(name, static_cast<uint32_t>(value));
    CMainFrame frame(doc, {}, true);
    EXPECT_EQ(frame.geometry(), kept);
}

TEST_F(MainFrameTest, PublishIsRemovedWithoutLeavingTwoSeparators) {
    prefs.ShowPublishMenu = 0;
    CMainFrame frame(doc, {}, true);
    QMenu* file = frame.FindMenu("&File");
    ASSERT_NE(file, nullptr);
    bool previousSeparator = false;
    for (QAction* action : file->actions()) {
        EXPECT_NE(action->text(), "Publish to &Web...");
        // Removing Publish must not leave two separators next to each other.
        EXPECT_FALSE(previousSeparator && action->isSeparator());
        previousSeparator = action->isSeparator();
    }
    EXPECT_GE(frame.minimumWidth(), 660);
    EXPECT_GE(frame.minimumHeight(), 400);
    ASSERT_NE(frame.FindMenu("&Help"), nullptr);
    // About is the last item of the Help menu.
    EXPECT_EQ(frame.FindMenu("&Help")->actions().last()->text(), "&About Zelvaro...");
}

TEST_F(MainFrameTest, PublishStaysWhenTheSettingAsks) {
    prefs.ShowPublishMenu = 1;
    CMainFrame frame(doc, {}, true);
    bool found = false;
    for (QAction* action : frame.FindMenu("&File")->actions())
        found = found || action->text() == "Publish to &Web...";
    EXPECT_TRUE(found);
}

TEST_F(MainFrameTest, ClosingDependsOnTheState) {
    const struct {
        const char* name;
        int state;
        int answer;
        bool closes;
        int after;
    } cases[] = {
        {"idle", kAppIdle, IDOK, true, kAppExiting},
        {"busy", kAppBusy, IDOK, false, kAppBusy},
        {"starting", kAppStarting, IDOK, false, kAppStarting},
        {"crawling, Cancel", kAppCrawling, IDCANCEL, false, kAppCrawling},
        // OK: the crawl unwinds first; the close comes after it.
        {"crawling, OK", kAppCrawling, IDOK, false, kAppExiting},
        {"stopping, OK", kAppStopping, IDOK, false, kAppExiting},
    };
    // close() reports whether the window closed. Idle closes and moves to exiting; busy and
    // starting refuse and keep their state. While crawling, host.answer is the reply to the
    // question asked: Cancel keeps crawling, while OK marks the program as exiting without closing
    // yet.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMainFrame frame(doc, {}, true);
        frame.show();
        host.answer = c.answer;
        g_appState = c.state;
        EXPECT_EQ(frame.close(), c.closes);
        EXPECT_EQ(g_appState, c.after);
        g_appState = kAppIdle;
    }
}

TEST_F(MainFrameTest, CommandsRunOnlyWhenEnabled) {
    int opened = 0;
    CMainFrame::Callbacks callbacks;
    callbacks.openFile = [&] { ++opened; };
    CMainFrame frame(doc, callbacks, true);
    // The first call runs while idle. The second, made while crawling, is dropped, so the callback
    // counts only one.
    frame.RunCommand(ID_FILE_OPEN);
    g_appState = kAppCrawling;
    EXPECT_FALSE(frame.IsCommandEnabled(ID_FILE_OPEN));
    frame.RunCommand(ID_FILE_OPEN);
    EXPECT_TRUE(frame.IsCommandEnabled(ID_VIEW_STOP));
    g_appState = kAppIdle;
    EXPECT_EQ(opened, 1);
    // Without a map, nothing can be saved or updated.
    EXPECT_FALSE(frame.IsCommandEnabled(ID_FILE_SAVE));
    EXPECT_FALSE(frame.IsCommandEnabled(ID_MAP_UPDATE));
}

// View Schedule reaches the scheduler that the program installs above the
// shell, and is off without one.
TEST_F(MainFrameTest, ViewScheduleGoesToTheInstalledScheduler) {
    struct Recording final : IScheduleCommands {
        // The recorder keeps the document and owner of each ViewSchedule call; the other methods
        // do nothing.
        void ViewSchedule(CMapDoc& d, QWidget* owner) override { calls.push_back({&d, owner}); }
        void NewTask(CMapDoc&, QWidget*) override {}
        void EditTask(CMapDoc&, const std::string&, QWidget*) override {}
        void TaskOptions(CMapDoc&, const std::string&, const QRect&, QWidget*) override {}
        std::vector<std::pair<CMapDoc*, QWidget*>> calls;
    } schedule;
    CMainFrame frame(doc, {}, true);
    // Without an installed scheduler the command is disabled.
    EXPECT_FALSE(frame.IsCommandEnabled(ID_VIEW_SCHEDULE));
    {
        CGlobalInstall<IScheduleCommands> install(g_scheduleCommands, schedule);
        frame.RunCommand(ID_VIEW_SCHEDULE);
        g_appState = kAppCrawling;
        // A call while crawling is dropped, leaving exactly one recorded call, with this document
        // and the frame as owner.
        frame.RunCommand(ID_VIEW_SCHEDULE);
        g_appState = kAppIdle;
    }
    ASSERT_EQ(schedule.calls.size(), 1u);
    EXPECT_EQ(schedule.calls[0].first, &doc);
    EXPECT_EQ(schedule.calls[0].second, &frame);
}

TEST_F(MainFrameTest, OptionsFindPageAndStyleGoToTheInstalledDialogs) {
    struct Recording final : IFrameDialogs {
        void Options(QWidget* owner) override { owners.push_back(owner); }
        void FindPage(CMapTreeView&, QWidget*) override { ++finds; }
        void MapStyle(CMapDoc&, QWidget*) override { ++styles; }
        std::vector<QWidget*> owners;
        int finds = 0;
        int styles = 0;
    } dialogs;
    CMainFrame frame(doc, {}, true);
    // Options is off until dialogs are installed. It then opens once, owned by the frame; the call
    // made while crawling is dropped.
    EXPECT_FALSE(frame.IsCommandEnabled(ID_VIEW_OPTIONS));
    {
        CGlobalInstall<IFrameDialogs> install(g_frameDialogs, dialogs);
        frame.RunCommand(ID_VIEW_OPTIONS);
        g_appState = kAppCrawling;
        frame.RunCommand(ID_VIEW_OPTIONS);
        g_appState = kAppIdle;
        // Nothing to search or style before a map is built.
        frame.RunCommand(ID_FIND_PAGE);
        frame.RunCommand(ID_MAP_STYLE);
    }
    EXPECT_EQ(dialogs.owners, std::vector<QWidget*>{&frame});
    EXPECT_EQ(dialogs.finds, 0);
    EXPECT_EQ(dialogs.styles, 0);
}

// Counts the paint events of the object it watches.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        // Returning false lets each paint go on to the bar after it is counted.
        count += event->type() == QEvent::Paint;
        return false;
    }
    int count = 0;
};

// A crawl reports every page; the bar, which moves far less often, is
// painted again only when it changes.
TEST_F(MainFrameTest, TheProgressBarIsPaintedOnlyWhenItChanges) {
    CMainFrame frame(doc, {}, true);
    frame.show();
    // A window that is not yet exposed gets no paint events, so this waits up to 5 s (500 tries of
    // 10 ms) for exposure.
    for (int wait = 0; wait < 500 && !(frame.windowHandle() && frame.windowHandle()->isExposed());
         ++wait) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    ASSERT_TRUE(frame.windowHandle() && frame.windowHandle()->isExposed());
    QCoreApplication::processEvents();
    auto* bar = frame.findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    PaintCounter paints;
    bar->installEventFilter(&paints);

    frame.ShowProgress(40);
    const int first = paints.count;
    EXPECT_GT(first, 0);
    // Fifty repeats of the same value add no paints, while a change to 41 adds at least one.
    for (int page = 0; page < 50; ++page)
        frame.ShowProgress(40);
    EXPECT_EQ(paints.count, first);
    frame.ShowProgress(41);
    EXPECT_GT(paints.count, first);
    EXPECT_EQ(bar->value(), 41);
    // The busy dialog of a long operation shows the same progress.
    CBusyDlg* busy = nullptr;
    // The busy dialog is found among the frame's direct children and must show the same value.
    for (QObject* child : frame.children())
        if (auto* dialog = dynamic_cast<CBusyDlg*>(child))
            busy = dialog;
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->GetProgressBar()->value(), 41);
    EXPECT_FALSE(bar->isHidden());
    // A progress of 0 hides the bar.
    frame.ShowProgress(0);
    EXPECT_TRUE(bar->isHidden());
}

// Drops as the platform hands them to the window: over the tree, which
// takes drags of its own items, the file is opened all the same.
TEST_F(MainFrameTest, AFileDroppedOnTheWindowIsOpened) {
    std::vector<std::string> opened;
    CMainFrame::Callbacks callbacks;
    callbacks.openPath = [&opened](const std::string& path) { opened.push_back(path); };
    CMainFrame frame(doc, callbacks, true);
    frame.resize(800, 600);
    frame.show();
    // The drop point is the centre of the tree, in frame coordinates.
    const QPoint overTree =
        frame.GetTreeView()->mapTo(&frame, frame.GetTreeView()->rect().center());
    // The enter and drop events go to the window handle, as the platform would send them, and the
    // drop follows only if the enter was accepted. processEvents lets any queued open run before
    // the result is checked.
    const auto drop = [&](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(overTree, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame.windowHandle(), &enter);
        if (enter.isAccepted()) {
            QDropEvent dropped(overTree, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(frame.windowHandle(), &dropped);
        }
        QCoreApplication::processEvents();
        return enter.isAccepted();
    };
    const QUrl site = QUrl::fromLocalFile("/data/maps/shop.site");
    const QUrl page = QUrl::fromLocalFile("/data/pages/index.htm");
    const QUrl remote("http://example.com/index.htm");
    const struct {
        const char* name;
        int state;
        QList<QUrl> urls;
        bool accepted;
        std::vector<std::string> opened;
    } cases[] = {
        {"a site file", kAppIdle, {site}, true, {"/data/maps/shop.site"}},
        {"the first local file", kAppIdle, {remote, page, site}, true, {"/data/pages/index.htm"}},
        {"no local file", kAppIdle, {remote}, false, {}},
        {"while crawling", kAppCrawling, {site}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        g_appState = c.state;
        EXPECT_EQ(drop(c.urls), c.accepted);
        g_appState = kAppIdle;
        EXPECT_EQ(opened, c.opened);
    }
}

// The window with its browser pane, showing two pages one after the other.
class MainFramePaneTest : public MainFrameTest {
protected:
    MainFramePaneTest() {
        // The 30 s page timeout matches the waits in Show. The window is shown and activated so
        // focus and key events work.
        prefs.PageTimeout = 30000;
        frame.resize(900, 600);
        frame.show();
        frame.activateWindow();
    }

    std::string Page(const char* name, const char* html) {
        // Writes the HTML into the temporary folder and returns its file URL, the same form
        // GetCurrentURL reports.
        const QString path = folder.filePath(name);
        std::ofstream(path.toStdString()) << html;
        return QUrl::fromLocalFile(path).toString().toStdString();
    }
    bool Show(const std::string& url) {
        pane().NavigateUtf8(url);
        return pane().WaitForDocument(30000) == PaneWait::kCompleted;
    }
    CMapWebView& pane() { return *frame.GetWebView(); }
    // Waits for the pane to show url.
    bool Shows(const std::string& url) {
        // Polls 100 times at 50 ms, about 5 s, for the pane to report url with a completed
        // document.
        for (int tries = 0; tries < 100; ++tries) {
            if (pane().GetCurrentURL() == url && pane().IsDocumentComplete())
                return true;
            Wait(50);
        }
        return false;
    }

    CCrawlPolicy policy;
    CGlobalInstall<CCrawlPolicy> installPolicy{g_crawlPolicy, policy};
    QTemporaryDir folder;
    // The frame is the last member, so it is built after the policy and folder and destroyed
    // before them.
    CMainFrame frame{doc, {}, false};
};

TEST_F(MainFramePaneTest, DeleteGoesBackUnlessWhatHasTheFocusUsesIt) {
    const std::string first = Page("first.htm", "<title>First</title><p>first");
    const std::string second =
        Page("second.htm", "<title>Second</title><input id='field' value='abc'>");
    ASSERT_TRUE(Show(first));
    ASSERT_TRUE(Show(second));
    frame.UpdateCommandUi();
    // After two pages, Back must be enabled for the Delete tests to mean anything.
    ASSERT_TRUE(frame.IsCommandEnabled(ID_VIEW_BACK));

    // The address bar's text.
    QLineEdit* address = frame.GetCoolBar()->GetAddressCombo()->lineEdit();
    address->setFocus();
    address->setText("abc");
    // With the cursor at the start of "abc", Delete removes the character after it and leaves
    // "bc".
    address->setCursorPosition(0);
    PressDelete(address);
    EXPECT_EQ(address->text(), "bc");
    // A field of the page.
    pane().setFocus();
    pane().RunScript("var f = document.getElementById('field'); f.focus();"
                     "f.setSelectionRange(0, 0); true",
                     5000);
    // Keys for the web view go to its focus proxy, so Delete is sent there.
    QWidget* page = pane().GetWebView()->focusProxy();
    ASSERT_NE(page, nullptr);
    PressDelete(page);
    QVariant value;
    // The page handles the key on its own schedule, so the field's value is polled until it reads
    // "bc".
    for (int tries = 0; tries < 100 && value.toString() != "bc"; ++tries) {
        Wait(50);
        value = pane().RunScript("document.getElementById('field').value", 5000);
    }
    EXPECT_EQ(value.toString(), "bc");
    // The wait gives a wrongly taken Back time to happen; the pane must still show the second
    // page.
    Wait(300);
    EXPECT_EQ(pane().GetCurrentURL(), second);

    // The page itself has no use for it.
    pane().RunScript("document.activeElement.blur(); true", 5000);
    PressDelete(page);
    EXPECT_TRUE(Shows(first));
    // Nor has the tree.
    ASSERT_TRUE(Show(second));
    frame.GetTreeView()->setFocus();
    // Delete on the tree also goes back.
    PressDelete(frame.GetTreeView());
    EXPECT_TRUE(Shows(first));
}

// Receives the addresses the program hands to the desktop.
class DesktopUrls : public QObject {
    Q_OBJECT
public:
    // While this object lives, a mailto address handed to QDesktopServices calls Open instead of a
    // mail program. Q_OBJECT needs the moc include at the end of the file.
    DesktopUrls() { QDesktopServices::setUrlHandler("mailto", this, "Open"); }
    ~DesktopUrls() override { QDesktopServices::unsetUrlHandler("mailto"); }
    std::vector<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened.push_back(url); }
};

TEST_F(MainFramePaneTest, MailSupportHandsTheEncodedSupportTextToTheMailProgram) {
    DesktopUrls desktop;
    pane().SetSupportMailQuery(
        [] { return "subject=Zelvaro%20Support&body=Qt%3A%206%20%26%20more"; });
    frame.UpdateCommandUi();
    EXPECT_TRUE(frame.IsCommandEnabled(ID_HELP_WEB_SITE));
    frame.RunCommand(ID_HELP_MAIL_SUPPORT);
    ASSERT_EQ(desktop.opened.size(), 1u);
    const QUrl mail = desktop.opened.front();
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(mail.path(), "support@zelvaro.net");
    const QUrlQuery query(mail);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Zelvaro Support");
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), "Qt: 6 & more");
    // While crawling the command is dropped, so still only one address reaches the desktop.
    g_appState = kAppCrawling;
    frame.RunCommand(ID_HELP_MAIL_SUPPORT);
    g_appState = kAppIdle;
    EXPECT_EQ(desktop.opened.size(), 1u);
}

// The task list page as the scheduler writes it: its New button, a row's
// double click and a row's menu reach the scheduler the program installs,
// with the row's task and where the row lies on the screen; while the
// program crawls they reach nothing.
TEST_F(MainFramePaneTest, TheTaskListPageReachesTheScheduler) {
    struct Recording final : IScheduleCommands {
        void ViewSchedule(CMapDoc&, QWidget*) override {}
        void NewTask(CMapDoc& d, QWidget* owner) override { Record("new", d, owner); }
        void EditTask(CMapDoc& d, const std::string& name, QWidget* owner) override {
            Record("edit " + name, d, owner);
        }
        void TaskOptions(CMapDoc& d, const std::string& name, const QRect& element,
                         QWidget* owner) override {
            Record("options " + name, d, owner);
            // Keeps the screen rectangle of the row whose menu was asked for.
            row = element;
        }
        void Record(std::string call, CMapDoc& d, QWidget* owner) {
            calls.push_back(std::move(call));
            docs.push_back(&d);
            owners.push_back(owner);
        }
        std::vector<std::string> calls;
        std::vector<CMapDoc*> docs;
        std::vector<QWidget*> owners;
        QRect row;
    } schedule;
    CGlobalInstall<IScheduleCommands> install(g_scheduleCommands, schedule);
    // Exposes the program's methods to the pages shown in the frame's pane.
    ConnectProgramPageMethods(frame, doc, "support");

    CXmlDoc list;
    // The task name holds an escaped ampersand and quotes, so it must survive the XSL output and
    // the page script intact as Nightly & "late".
    list.LoadXml("<tasks><task><name>Nightly &amp; \"late\"</name><site-path>/s/a.site</site-path>"
                 "<site-file>a.site</site-file><url/><trigger>Daily</trigger></task></tasks>");
    CXmlDoc stylesheet;
    stylesheet.Load(prefs.GetTemplatesFolder() + "_TaskList.htm.xsl");
    stylesheet.SetXslNamespace();
    XslTransformOptions options;
    // newEnabled set to 1 makes the stylesheet write an enabled New button.
    options.expressions = {{"newEnabled", "1"}};
    const std::string page = prefs.GetTempFolder() + "tasks.htm";
    CXmlDoc::TransformToFile(page, stylesheet, list, options);
    ASSERT_TRUE(Show(QUrl::fromLocalFile(QString::fromStdString(page)).toString().toStdString()));
    // The page's own script world sees the methods once the channel is up.
    const auto methodsReady = [this] {
        // The answer is shared with the asynchronous callback, which may run after this call has
        // given up. It is polled for up to 2 s (100 tries of 20 ms).
        auto answer = std::make_shared<std::optional<bool>>();
        pane().GetPage()->runJavaScript(
            "!!window.zelvaro", QWebEngineScript::MainWorld,
            [answer](const QVariant& value) { *answer = value.toBool(); });
        for (int tries = 0; tries < 100 && !answer->has_value(); ++tries)
            Wait(20);
        return answer->value_or(false);
    };
    bool ready = false;
    for (int tries = 0; tries < 200 && !ready; ++tries)
        ready = methodsReady() || (Wait(50), false);
    ASSERT_TRUE(ready);

    const auto act = [this](const char* script) {
        // Each gesture runs inside a function in which row is the first tr.task of the page.
        pane().RunScript(QString("(function () { var row = document.querySelector('tr.task');"
                                 "  %1; return true; })()")
                             .arg(script),
                         5000);
    };
    const char* const gestures[] = {
        "document.querySelector('button').click()",
        "row.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }))",
        "row.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true }))",
    };
    // While crawling the three gestures must reach nothing; the 500 ms wait gives any stray call
    // time to arrive.
    g_appState = kAppCrawling;
    for (const char* gesture : gestures)
        act(gesture);
    Wait(500);
    g_appState = kAppIdle;
    EXPECT_TRUE(schedule.calls.empty());

    for (const char* gesture : gestures)
        act(gesture);
    // Polls up to 10 s for the three calls made once the program is idle.
    for (int tries = 0; tries < 200 && schedule.calls.size() < 3; ++tries)
        Wait(50);
    const std::vector<std::string> expected = {"new", "edit Nightly & \"late\"",
                                               "options Nightly & \"late\""};
    EXPECT_EQ(schedule.calls, expected);
    EXPECT_EQ(schedule.docs, std::vector<CMapDoc*>(schedule.calls.size(), &doc));
    EXPECT_EQ(schedule.owners, std::vector<QWidget*>(schedule.calls.size(), &frame));
    // The row's box comes in page coordinates and is mapped to the screen through the web view.
    // Rounding allows a difference of up to 2 pixels.
    const QVariantList box =
        pane()
            .RunScript("var r = document.querySelector('tr.task').getBoundingClientRect();"
                       "[r.left, r.top, r.width, r.height]",
                       5000)
            .toList();
    ASSERT_EQ(box.size(), 4);
    const QPoint corner =
        pane().GetWebView()->mapToGlobal(QPointF(box[0].toDouble(), box[1].toDouble()).toPoint());
    EXPECT_LE((schedule.row.topLeft() - corner).manhattanLength(), 2);
    EXPECT_NEAR(schedule.row.width(), box[2].toDouble(), 2);
    EXPECT_NEAR(schedule.row.height(), box[3].toDouble(), 2);
}

} // namespace

#include "MainFrameGuiTest.moc"
