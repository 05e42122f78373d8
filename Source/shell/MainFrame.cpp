/*
 * Builds the program's main window: a splitter with the page tree on the left and a browser pane
 * (a blank widget when headless) on the right, a menu bar built from a static table, the cool bar,
 * and a status bar with progress. Each command id has an entry in m_commands holding its run,
 * enabled and checked functions and, for menu items, its QAction. Menu items, accelerators, the
 * tree's hooks and the cool bar all dispatch through RunCommand and IsCommandEnabled. A timer and
 * each menu's opening call UpdateCommandUi to sync action states with g_appState. Placement is
 * kept under a profile key, and closeEvent defers an exit during a crawl through m_pendingClose
 * and ClosePendingAfter.
 */
#include "shell/MainFrame.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "foundation/ProductInfo.h"
#include "foundation/Progress.h"
#include "foundation/ReportCurrentException.h"
#include "shell/AboutDlg.h"
#include "shell/AppStateFunctions.h"
#include "shell/BalloonHint.h"
#include "shell/BusyDlg.h"
#include "shell/CrawlPolicy.h"
#include "shell/DebugDump.h"
#include "shell/DialogEx.h"
#include "shell/ExportCommand.h"
#include "shell/FrameDialogs.h"
#include "shell/MapCmdLine.h"
#include "shell/MapCoolBar.h"
#include "shell/MapDoc.h"
#include "shell/MapTreeView.h"
#include "shell/MapWebView.h"
#include "shell/PrintCommands.h"
#include "shell/ProfileKey.h"
#include "shell/PropertyCommands.h"
#include "shell/PublishCommand.h"
#include "shell/ScheduleCommands.h"
#include "site/model/Web.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWindow>

namespace {

constexpr int kDefaultSplitPos = 224;
constexpr int kMinimumPaneWidth = 50;
constexpr int kProgressPaneWidth = 100;
constexpr int kProgressTextExtra = 320;
constexpr int kCommandRefreshMs = 250;
// The most negative int32 marks a placement value that was never stored; RestorePlacement applies
// a saved rectangle only when all four edges differ from it.
constexpr int32_t kUnset = static_cast<int32_t>(0x80000000u);
constexpr const char* kPlacementKey = "Main Window";
constexpr int kHintTickMs = 1000;
constexpr int kHintRuns = 3;
// Ticks of the one-second hint timer: the first hint appears after about 4 seconds and the second
// after about 8.
constexpr int kFirstHintTick = 4;
constexpr int kSecondHintTick = 8;
constexpr int kHintOffset = 50;
constexpr unsigned kIdsHintNavigateTitle = 40226;
constexpr unsigned kIdsHintNavigateText = 40227;
constexpr unsigned kIdsHintNewTitle = 40228;
constexpr unsigned kIdsHintNewText = 40229;

// Keys that have no menu item of their own.
struct Accelerator {
    const char* keys;
    unsigned id;
};
// The Ctrl+= entries use the same id as the table's Zoom In item, so they reach the same command.
constexpr Accelerator kAccelerators[] = {
    {"F4", ID_ADDRESS_LIST},           {"Alt+D", ID_ADDRESS_FOCUS},
    {"Ctrl+Shift+D", ID_DEBUG_DUMP},   {"Ctrl+Shift+L", ID_DEBUG_LOGGING},
    {"Ctrl+Shift+P", ID_PERF_LOGGING}, {"Ctrl+R", ID_VIEW_REFRESH},
    {"Ctrl+F5", ID_VIEW_REFRESH},      {"Ctrl+=", 32892},
    {"Ctrl+Shift+=", 32892},
};

struct MenuItem {
    unsigned id; // 0: a separator; 1: the recent-file list
    const char* text;
    const char* shortcut;
};

struct Menu {
    const char* title;
    std::vector<MenuItem> items;
};

// The menu bar; "_PRODUCT_" becomes the application's name.
const std::vector<Menu>& MenuTable() {
    static const std::vector<Menu> menus = {
        {"&File",
         {{57600, "&New", "Ctrl+N"},
          {57601, "&Open...", "Ctrl+O"},
          {57603, "&Save", "Ctrl+S"},
          {57604, "Save &As...", ""},
          {0, "", ""},
          {32833, "&Export...", ""},
          {32837, "Publish to &Web...", ""},
          {32879, "&View Schedule", ""},
          {0, "", ""},
          {57607, "&Print...", "Ctrl+P"},
          {57605, "Page Set&up...", ""},
          {57609, "Print P&review...", ""},
          {0, "", ""},
          {1, "Recent Files", ""},
          {0, "", ""},
          {57665, "E&xit", "Alt+F4"}}},
        {"&View",
         {{59392, "&Toolbar", ""},
          {59393, "Status &Bar", ""},
          {0, "", ""},
          {32773, "&Stop", "Esc"},
          {32774, "Re&fresh", "F5"},
          {0, "", ""},
          {32788, "&Options...", ""},
          {32892, "Zoom &In", "Ctrl++"},
          {32893, "Zoom &Out", "Ctrl+-"},
          {32894, "&Normal Size", "Ctrl+0"},
          {0, "", ""},
          {32840, "Page &Issues...", ""},
          {32792, "&Properties...", "Alt+Return"}}},
        {"&Go",
         {{32771, "&Back", "Alt+Left"},
          {32772, "&Forward", "Alt+Right"},
          {0, "", ""},
          {32775, "&Home", "Alt+Home"},
          {32789, "Back to &Map", "Ctrl+M"}}},
        {"&Map",
         {{32815, "&Update Changed Pages", ""},
          {0, "", ""},
          {32830, "&Automatic Refresh ", ""},
          {32831, "&Manual Refresh", ""},
          {0, "", ""},
          {32785, "&Style...", "Ctrl+T"}}},
        {"&Page",
         {{32794, "&Open", ""},
          {32812, "&Edit", ""},
          {32816, "View &Source", ""},
          {0, "", ""},
          {32838, "&New Page...", ""},
          {0, "", ""},
          {32836, "&Rename", "F2"},
          {32791, "Show on &Map", ""},
          {32818, "Mark as &Changed", ""}}},
        {"&Help",
         {{57670, "Help &Topics", "F1"},
          {32807, "&Welcome Page", ""},
          {32800, "&_PRODUCT_ Web Site", ""},
          {32801, "&Mail Support...", ""},
          {0, "", ""},
          {57664, "&About _PRODUCT_...", ""}}},
    };
    return menus;
}

QString WithProductName(const char* text) {
    return QString::fromUtf8(text).replace("_PRODUCT_", QString::fromStdString(GetProductName()));
}

} // namespace

CMainFrame::CMainFrame(CMapDoc& doc, Callbacks callbacks, bool headless)
    : m_doc(doc), m_callbacks(std::move(callbacks)), m_headless(headless) {
    g_theLog.Printf(LOG_STARTUP, "CMainFrame::OnCreate IN\n");
    setWindowTitle(QString::fromStdString(GetProductName()));
    setMinimumSize(660, 400);
    setAcceptDrops(true);
    // Creating the native window now makes windowHandle() non-null, so the drag-and-drop filter
    // can be installed on the QWindow.
    winId();
    windowHandle()->installEventFilter(this);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setOpaqueResize(false);
    // ---- the splitter's left pane: the structure tree
    m_tree = new CMapTreeView(m_doc, m_splitter);
    m_tree->setMinimumWidth(kMinimumPaneWidth);
    m_splitter->addWidget(m_tree);
    // The tree's context menu uses the frame's command table, so its items follow the same enabled
    // and checked rules as the menu bar.
    m_tree->SetCommandHooks({[this](unsigned id) { RunCommand(id); },
                             [this](unsigned id) { return IsCommandEnabled(id); },
                             [this](unsigned id) { return IsCommandChecked(id); }});
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { UpdateCommandUi(); });
    // ---- the splitter's right pane: the browser pane (none unattended)
    QWidget* right = nullptr;
    if (m_headless)
        right = new QWidget(m_splitter);
    else
        right = m_webView = new CMapWebView(m_splitter);
    right->setMinimumWidth(kMinimumPaneWidth);
    m_splitter->addWidget(right);
    setCentralWidget(m_splitter);
    // Menus must be built before the Bind calls below, because BindTreeCommands and
    // BindFrameCommands set checkable on the actions that BuildMenus stored in m_commands.
    BuildMenus();
    // ---- the bars above the panes
    CMapCoolBar::Hooks bar;
    bar.run = [this](unsigned id) { RunCommand(id); };
    bar.enabled = [this](unsigned id) { return IsCommandEnabled(id); };
    // Text entered in the address box is kept in m_goText, and OpenAddress reads it when
    // ID_ADDRESS_GO runs.
    bar.open = [this](const std::string& text) {
        m_goText = text;
        RunCommand(ID_ADDRESS_GO);
    };
    m_coolBar = new CMapCoolBar(*this, std::move(bar), m_headless);
    setTabOrder(m_coolBar->GetAddressCombo(), m_tree);
    BuildStatusBar();
    BindCommands();
    BindTreeCommands();
    BindFrameCommands();
    AddAccelerators();
    if (m_webView) {
        m_webView->SetAddressSink([this](const std::string& url) { ShowBrowserAddress(url); });
        // The browser pane's own commands are bound after the frame's, so where ids overlap its
        // run and enabled functions replace earlier ones.
        for (CMapWebView::Command& command : m_webView->Commands(m_doc))
            Bind(command.id, std::move(command.run), std::move(command.enabled));
        // A map edit waiting to be drawn is what Refresh shows first.
        Bind(
            ID_VIEW_REFRESH,
            [this] {
                if (m_tree->IsRegeneratePending())
                    m_tree->RegenerateMap();
                else
                    m_webView->Refresh(QApplication::keyboardModifiers() & Qt::ControlModifier);
            },
            [] { return g_appState == kAppIdle; });
    }
    if (!g_thePrefs->ShowPublishMenu)
        RemoveCommand(ID_FILE_PUBLISH);
    m_commandTimer = new QTimer(this);
    connect(m_commandTimer, &QTimer::timeout, this, [this] { UpdateCommandUi(); });
    m_commandTimer->start(kCommandRefreshMs);
    if (!m_headless) {
        m_hintTimer = new QTimer(this);
        connect(m_hintTimer, &QTimer::timeout, this, [this] { ShowFirstRunHint(); });
        m_hintTimer->start(kHintTickMs);
    }
    // Runs after the bars exist, because the saved Toolbar and Status Bar flags hide them.
    RestorePlacement();
    SetStatusFrame(this);
    SetShellUi(this);
    UpdateCommandUi();
    g_theLog.Printf(LOG_STARTUP, "CMainFrame::OnCreate OUT\n");
}

CMainFrame::~CMainFrame() {
    // Reverses the constructor's registrations so nothing reaches the frame through them once it
    // is destroyed.
    m_coolBar->SaveLayout();
    SetShellUi(nullptr);
    SetStatusFrame(nullptr);
}

void CMainFrame::BuildMenus() {
    for (const Menu& table : MenuTable()) {
        QMenu* menu = menuBar()->addMenu(WithProductName(table.title));
        // Refreshing just before a menu opens means its items never show states up to a timer tick
        // old.
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUi(); });
        for (const MenuItem& item : table.items) {
            if (item.id == 0) {
                menu->addSeparator();
            } else if (item.id == 1) {
                m_recentMenu = menu->addMenu(item.text);
                connect(m_recentMenu, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
            } else {
                QAction* action = menu->addAction(WithProductName(item.text));
                // An empty shortcut string means the item has no key.
                if (*item.shortcut)
                    action->setShortcut(QKeySequence(item.shortcut));
                action->setShortcutContext(Qt::WindowShortcut);
                // Starts disabled; UpdateCommandUi enables it once its enabled rule holds.
                action->setEnabled(false);
                const unsigned id = item.id;
                connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
                // Only the action is stored here; Bind later fills run and enabled and leaves it
                // in place.
                m_commands[id].action = action;
            }
        }
    }
}

void CMainFrame::BuildStatusBar() {
    m_messagePane = new QLabel(this);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setFixedWidth(kProgressPaneWidth);
    m_progressBar->setRange(0, 100);
    m_progressBar->setTextVisible(false);
    m_progressBar->hide();
    m_progressText = new QLabel(this);
    // The text pane is widened by a fixed amount beyond its empty size hint so progress text is
    // not cut short.
    m_progressText->setMinimumWidth(m_progressText->sizeHint().width() + kProgressTextExtra);
    statusBar()->addWidget(m_messagePane, 1);
    statusBar()->addPermanentWidget(m_progressBar);
    statusBar()->addPermanentWidget(m_progressText);

    m_busyDialog = new CBusyDlg(this);
}

// Creates the entry on first use and overwrites run and enabled on later calls for the same id,
// keeping any action or checked function already stored.
void CMainFrame::Bind(unsigned id, std::function<void()> run, std::function<bool()> enabled) {
    Command& command = m_commands[id];
    command.run = std::move(run);
    command.enabled = std::move(enabled);
}

void CMainFrame::BindCommands() {
    const auto idle = [] { return g_appState == kAppIdle; };
    // Each call gives a closure that reads the document's command context when it is evaluated, so
    // enabling follows the current selection rather than the one at construction.
    const auto docRule = [this](unsigned id) {
        return [this, id] { return IsDocCommandEnabled(id, m_doc.GetCommandContext()); };
    };
    Bind(
        ID_FILE_NEW,
        [this] {
            ClosePendingAfter([this] {
                m_doc.NavigateToAddress();
                m_doc.OnNewDocument();
            });
        },
        docRule(ID_FILE_NEW));
    Bind(
        ID_FILE_OPEN,
        [this] {
            if (m_callbacks.openFile)
                m_callbacks.openFile();
        },
        idle);
    Bind(
        ID_FILE_SAVE,
        [this] {
            // A document without a path name has never been saved, so Save falls back to Save As.
            if (m_doc.GetPathName().empty())
                m_doc.SaveAs();
            else
                m_doc.OnSaveDocument(m_doc.GetPathName());
        },
        docRule(ID_FILE_SAVE));
    Bind(
        ID_FILE_SAVE_AS,
        [this] {
            // Paints the window before the Save As dialog opens so a closed menu does not linger
            // behind it.
            RepaintNow();
            m_doc.SaveAs();
        },
        docRule(ID_FILE_SAVE_AS));
    Bind(
        ID_MAP_UPDATE, [this] { ClosePendingAfter([this] { m_doc.Update(kCrawlUpdate); }); },
        docRule(ID_MAP_UPDATE));
    BindPrintCommands();
    Bind(
        ID_FILE_EXPORT, [this] { RunExportCommand(this); }, docRule(ID_FILE_EXPORT));
    BindDialogCommands();
    Bind(
        ID_FILE_PUBLISH, [this] { RunPublishCommand(m_doc, this); }, docRule(ID_FILE_PUBLISH));
    Bind(
        ID_VIEW_SCHEDULE, [this] { g_scheduleCommands->ViewSchedule(m_doc, this); },
        [docRule] { return g_scheduleCommands && docRule(ID_VIEW_SCHEDULE)(); });
    Bind(
        ID_MAP_PROPERTIES,
        [this] {
            if (g_propertyCommands)
                g_propertyCommands->ShowSiteProperties(m_doc.GetPathName(), m_doc.GetTitle(), 0,
                                                       this);
        },
        docRule(ID_MAP_PROPERTIES));
    Bind(
        ID_APP_EXIT, [this] { close(); }, [] { return true; });
    Bind(
        ID_VIEW_STOP, [] { BeginStopState(); },
        [] { return g_appState == kAppCrawling || g_appState == kAppBusy; });
    Bind(
        ID_DEBUG_LOGGING,
        [this] {
            ToggleLogging(0xFFFFFFFFu, "Start logging to 'Quorb.log'",
                          "Finished logging to 'Quorb.log'");
        },
        [] { return true; });
    Bind(
        ID_PERF_LOGGING,
        [this] {
            ToggleLogging(LOG_PERF, "Start performance logging to 'Quorb.log'",
                          "Finished performance logging to 'Quorb.log'");
        },
        [] { return true; });
}

void CMainFrame::BindTreeCommands() {
    for (const unsigned id :
         {ID_PAGE_OPEN, ID_PAGE_EDIT, ID_PAGE_VIEW_SOURCE, ID_PAGE_RENAME, ID_PAGE_SHOW_ON_MAP,
          ID_PAGE_SHOW_CHILDREN, ID_PAGE_MARK_CHANGED, ID_PAGE_LOCATE, ID_PAGE_PROPERTIES,
          ID_PAGE_ISSUES, ID_MAP_AUTO_REFRESH, ID_MAP_MANUAL_REFRESH}) {
        Bind(
            id, [this, id] { m_tree->RunCommand(id); },
            [this, id] { return m_tree->IsCommandEnabled(id); });
        // Check state comes from the tree, but only the four ids below get checkable menu actions,
        // so only those show a check mark.
        m_commands[id].checked = [this, id] { return m_tree->IsCommandChecked(id); };
        if (QAction* action = m_commands[id].action)
            action->setCheckable(id == ID_PAGE_SHOW_ON_MAP || id == ID_PAGE_MARK_CHANGED ||
                                 id == ID_MAP_AUTO_REFRESH || id == ID_MAP_MANUAL_REFRESH);
    }
}

void CMainFrame::BindFrameCommands() {
    const auto idle = [] { return g_appState == kAppIdle; };
    const auto always = [] { return true; };
    Bind(
        ID_ADDRESS_GO, [this] { OpenAddress(); }, idle);
    Bind(
        ID_ADDRESS_FOCUS, [this] { m_coolBar->FocusAddress(); }, idle);
    Bind(
        ID_ADDRESS_LIST, [this] { m_coolBar->ShowAddressList(); }, idle);
    Bind(ID_DEBUG_DUMP, RunDebugDump, always);
    Bind(
        ID_APP_ABOUT, [this] { RunDialog<CAboutDlg>(this); }, idle);
    Bind(
        ID_HELP_TOPICS,
        [this] {
            const std::string help = g_thePrefs->GetHelpFile();
            if (!QFileInfo(QString::fromStdString(help)).isFile()) {
                ReportErrorCode(MB_ICONWARNING, ERR_HELP_PAGE_MISSING, {help});
                return;
            }
            Navigate(QUrl::fromLocalFile(QString::fromStdString(help)).toString().toStdString(), 0);
        },
        idle);
    // The main toolbar's visibility stands for all toolbars: the command shows or hides every
    // QToolBar child together.
    const auto barsVisible = [this] { return m_coolBar->GetMainToolBar()->isVisible(); };
    Bind(
        ID_VIEW_TOOLBAR,
        [this, barsVisible] {
            const bool show = !barsVisible();
            for (QToolBar* bar : findChildren<QToolBar*>())
                bar->setVisible(show);
        },
        idle);
    m_commands[ID_VIEW_TOOLBAR].checked = barsVisible;
    Bind(
        ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(!statusBar()->isVisible()); }, idle);
    m_commands[ID_VIEW_STATUS_BAR].checked = [this] { return statusBar()->isVisible(); };
    for (const unsigned id : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR})
        if (QAction* action = m_commands[id].action)
            action->setCheckable(true);
}

void CMainFrame::AddAccelerators() {
    // F6 and Alt+F6 move focus forward through the panes; the Shift forms move it back.
    for (const bool backwards : {false, true}) {
        auto* action = new QAction(this);
        action->setShortcuts({QKeySequence(backwards ? "Shift+F6" : "F6"),
                              QKeySequence(backwards ? "Alt+Shift+F6" : "Alt+F6")});
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, backwards] { FocusNextPane(backwards); });
        addAction(action);
    }
    for (const Accelerator& accelerator : kAccelerators) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(accelerator.keys));
        action->setShortcutContext(Qt::WindowShortcut);
        const unsigned id = accelerator.id;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        addAction(action);
    }
}

// Steps one pane forward or back in a ring of three and skips a disabled candidate by one more
// step without testing that pane. Example: current 1 forward tries 2; if 2 is disabled it returns
// 0. Current 1 backwards tries 0, else returns 2.
int CMainFrame::NextPane(int current, bool backwards, const std::array<bool, 3>& enabled) {
    const int after = (current + 1) % 3;
    const int candidate = backwards ? (current + 2) % 3 : after;
    if (enabled[static_cast<std::size_t>(candidate)])
        return candidate;
    return backwards ? after : (after + 1) % 3;
}

void CMainFrame::FocusNextPane(bool backwards) {
    // Ring order is address combo, tree, then whatever widget the splitter's right side holds.
    QWidget* panes[3] = {m_coolBar->GetAddressCombo(), m_tree, m_splitter->widget(1)};
    const QWidget* focus = QApplication::focusWidget();
    int current = -1;
    // Focus outside all three panes, or none at all, leaves current at -1 so focus goes to the
    // address combo.
    for (int n = 0; n < 3 && focus && focus != this; ++n)
        if (panes[n] == focus || panes[n]->isAncestorOf(focus)) {
            current = n;
            break;
        }
    const int next =
        current < 0
            ? 0
            : NextPane(current, backwards,
                       {panes[0]->isEnabled(), panes[1]->isEnabled(), panes[2]->isEnabled()});
    panes[next]->setFocus(Qt::TabFocusReason);
}

void CMainFrame::OpenAddress() {
    const std::string text = m_goText;
    // A site file name opens as a document instead of being crawled as an address.
    if (IsSiteFileExtension(text)) {
        if (m_callbacks.openPath)
            m_callbacks.openPath(text);
        return;
    }
    const std::string address = CompleteAddress(text);
    // An empty completion means the text gave no usable address, so nothing starts.
    if (address.empty())
        return;
    // Going to an address maps it: the crawl shows the pages as it finds
    // them and ends with the map.
    ClosePendingAfter([this, &address] { m_doc.NewMap(address); });
}

// ---- what the browser pane shows; without a pane, what it was asked to
std::string CMainFrame::GetCurrentUrl() const {
    // An empty URL from the pane, as before its first load, falls back to the stored or typed
    // address.
    if (m_webView) {
        std::string shown = m_webView->GetCurrentURL();
        if (!shown.empty())
            return shown;
    }
    return m_shownUrl.empty() ? CompleteAddress(GetAddressText()) : m_shownUrl;
}

void CMainFrame::Navigate(const std::string& url, int) {
    // The second parameter is not used.
    if (g_appState == kAppExiting || url.empty())
        return;
    if (m_webView) {
        m_webView->NavigateUtf8(url);
        return;
    }
    // Without a pane the URL is only recorded, so GetCurrentUrl and the address box still reflect
    // it.
    m_shownUrl = url;
    ShowBrowserAddress(url);
}
// ----

std::string CMainFrame::GetAddressText() const { return m_coolBar->GetAddressText(); }

bool CMainFrame::IsAddressEdited() const { return m_coolBar->IsAddressModified(); }

void CMainFrame::ShowBrowserAddress(const std::string& url) {
    m_coolBar->SetAddressText(url, false);
}

void CMainFrame::ShowFirstRunHint() {
    // Stops for good once the window is hidden or the program has run kHintRuns times, so hints
    // appear only in early sessions.
    if (!isVisible() || g_thePrefs->TimesRun >= kHintRuns) {
        m_hintTimer->stop();
        return;
    }
    ++m_hintTicks;
    if (m_hintTicks == kFirstHintTick) {
        const QWidget* address = m_coolBar->GetAddressCombo();
        ShowBalloonMsgRes(kIdsHintNavigateTitle, kIdsHintNavigateText,
                          address->mapToGlobal(QPoint(kHintOffset, address->height() / 2)), this);
    } else if (m_hintTicks == kSecondHintTick) {
        const QWidget* button =
            m_coolBar->GetMainToolBar()->widgetForAction(m_coolBar->GetButton(ID_FILE_NEW));
        if (button)
            ShowBalloonMsgRes(kIdsHintNewTitle, kIdsHintNewText,
                              button->mapToGlobal(button->rect().center()), this);
        m_hintTimer->stop();
    }
}

// A file dropped on the window is opened as if chosen with Open: the first
// local file of the drop. Drags within the program, and drops of no local
// file, go on to the widget under them.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The filter watches the native window, so events of other objects and of other types go to
    // the default handling.
    if (watched != windowHandle() ||
        (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
        return QMainWindow::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    // A drag that started inside the program has a source, and returning false passes it to the
    // widget under it.
    if (drop->source())
        return false;
    std::string path;
    for (const QUrl& url : drop->mimeData()->urls())
        if (url.isLocalFile()) {
            path = url.toLocalFile().toStdString();
            break;
        }
    if (path.empty())
        return false;
    // While the program is busy, or when no open callback exists, the drop is refused and consumed
    // so no widget receives the file.
    if (g_appState != kAppIdle || !m_callbacks.openPath) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    // DragEnter and DragMove only accept; the file opens on Drop, queued so the drag finishes
    // before the open dialogs and work start.
    if (type == QEvent::Drop)
        QMetaObject::invokeMethod(
            this, [this, path] { m_callbacks.openPath(path); }, Qt::QueuedConnection);
    return true;
}

void CMainFrame::keyPressEvent(QKeyEvent* event) {
    // Delete with no modifier goes back a page; it reaches the frame only when no focused child
    // used the key.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        RunCommand(ID_VIEW_BACK);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void CMainFrame::FillTree(bool fill) { m_tree->FillTree(fill); }

void CMainFrame::BindPrintCommands() {
    // Only the map the pane shows is printed, never a page it went on to.
    const auto printable = [this] {
        // All four must hold: a print service, an idle program, a map in the command context and
        // that map showing in the browser pane.
        return g_printCommands && g_appState == kAppIdle && m_doc.GetCommandContext().map &&
               m_doc.IsMapShownInBrowser();
    };
    Bind(
        ID_FILE_PRINT, [this] { g_printCommands->Print(m_doc, this); }, printable);
    Bind(
        ID_FILE_PRINT_PREVIEW, [this] { g_printCommands->Preview(m_doc, this); }, printable);
    Bind(
        ID_FILE_PAGE_SETUP, [this] { g_printCommands->PageSetup(m_doc, this); }, printable);
}

void CMainFrame::BindDialogCommands() {
    Bind(
        ID_VIEW_OPTIONS, [this] { g_frameDialogs->Options(this); },
        [] { return g_frameDialogs && g_appState == kAppIdle; });
    Bind(
        ID_MAP_STYLE,
        [this] {
            // Any map edit waiting to be drawn is drawn before the style dialog opens.
            m_tree->RegenerateDueMap();
            g_frameDialogs->MapStyle(m_doc, this);
        },
        [this] {
            return g_frameDialogs && IsDocCommandEnabled(ID_MAP_STYLE, m_doc.GetCommandContext());
        });
    // The tree's menu and the root's menu reach the same search.
    for (const unsigned id : {unsigned{ID_FIND_PAGE}, unsigned{ID_PAGE_FIND}})
        Bind(
            id, [this] { g_frameDialogs->FindPage(*m_tree, this); },
            [this] {
                // Both ids share ID_FIND_PAGE's enabled rule, so they are always enabled together.
                return g_frameDialogs &&
                       IsDocCommandEnabled(ID_FIND_PAGE, m_doc.GetCommandContext());
            });
}

void CMainFrame::RunCommand(unsigned id) {
    const auto found = m_commands.find(id);
    // An unknown id, an entry without a run function, or one whose enabled rule fails does
    // nothing, so callers need not test first.
    if (found == m_commands.end() || !found->second.run || !IsCommandEnabled(id))
        return;
    // Commands wait with the event loop running; a second click must not
    // start another while the first one runs.
    const bool always =
        id == ID_VIEW_STOP || id == ID_DEBUG_LOGGING || id == ID_PERF_LOGGING || id == ID_APP_EXIT;
    if (m_commandRunning && !always)
        return;
    // Only the outermost call clears the flag; a Stop or Exit run inside a waiting command must
    // not clear the outer command's running state.
    const bool outer = !m_commandRunning;
    m_commandRunning = true;
    try {
        found->second.run();
    } catch (...) {
        // An exception from a command is reported rather than thrown into Qt's event loop, and the
        // flag is still reset below.
        ReportCurrentException(ERR_HERE);
    }
    if (outer)
        m_commandRunning = false;
    UpdateCommandUi();
}

bool CMainFrame::IsCommandEnabled(unsigned id) const {
    const auto found = m_commands.find(id);
    // A command with no enabled function counts as disabled.
    return found != m_commands.end() && found->second.enabled && found->second.enabled();
}

bool CMainFrame::IsCommandChecked(unsigned id) const {
    const auto found = m_commands.find(id);
    return found != m_commands.end() && found->second.checked && found->second.checked();
}

void CMainFrame::UpdateCommandUi() {
    for (auto& [id, command] : m_commands) {
        if (!command.action)
            continue;
        command.action->setEnabled(IsCommandEnabled(id));
        if (command.action->isCheckable())
            command.action->setChecked(IsCommandChecked(id));
    }
    if (m_recentMenu)
        m_recentMenu->setEnabled(g_appState == kAppIdle);
    m_coolBar->UpdateButtons();
    m_busyDialog->UpdateControls();
}

void CMainFrame::RemoveCommand(unsigned id) {
    m_coolBar->RemoveCommand(id);
    const auto found = m_commands.find(id);
    if (found == m_commands.end() || !found->second.action)
        return;
    QAction* action = found->second.action;
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
        if (!menu->actions().contains(action))
            continue;
        menu->removeAction(action);
        const QList<QAction*> actions = menu->actions();
        // Removing an item can leave two separators side by side; only the first pair found is
        // collapsed, one per menu.
        for (int i = 1; i < actions.size(); ++i)
            if (actions[i - 1]->isSeparator() && actions[i]->isSeparator()) {
                menu->removeAction(actions[i - 1]);
                break;
            }
    }
    m_commands.erase(found);
    // The entry is erased before the action is deleted, so no later UpdateCommandUi touches the
    // freed action.
    delete action;
}

QMenu* CMainFrame::FindMenu(const QString& title) const {
    // Titles are compared with their & markers, as in MenuTable.
    for (QAction* action : menuBar()->actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    return nullptr;
}

void CMainFrame::FillRecentMenu() {
    // Rebuilt each time the submenu opens, so it always shows the callback's current list.
    m_recentMenu->clear();
    const std::vector<std::string> files =
        m_callbacks.recentFiles ? m_callbacks.recentFiles() : std::vector<std::string>{};
    for (std::size_t i = 0; i < files.size(); ++i) {
        QAction* action = m_recentMenu->addAction(
            QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(files[i])));
        action->setEnabled(g_appState == kAppIdle);
        connect(action, &QAction::triggered, this, [this, file = files[i]] {
            // State is checked again at click time, since a crawl can begin while the menu is
            // open.
            if (g_appState == kAppIdle && m_callbacks.openPath)
                m_callbacks.openPath(file);
        });
    }
}

void CMainFrame::ClosePendingAfter(const std::function<void()>& work) {
    work();
    // Set by closeEvent when the user chose to exit during a crawl. The close is queued so it runs
    // after the command has unwound, and closeEvent then takes the exiting path.
    if (m_pendingClose) {
        m_pendingClose = false;
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
    }
}

void CMainFrame::ToggleLogging(uint32_t mask, const char* startText, const char* stopText) {
    QApplication::beep();
    // Any running log counts, so either logging key stops logging whatever mask it started with.
    if (g_theLog.GetMask() != 0) {
        g_theLog.StopLogging();
        AppHost().SetStatusText(kPaneMessage, stopText);
    } else {
        g_theLog.StartLogging(mask);
        AppHost().SetStatusText(kPaneMessage, startText);
    }
}

bool CMainFrame::IsPlacementAccepted(const QRect& saved, const QRect& screen) {
    const int left = saved.left();
    const int top = saved.top();
    const int right = saved.left() + saved.width();
    const int bottom = saved.top() + saved.height();
    const int screenRight = screen.left() + screen.width();
    const int screenBottom = screen.top() + screen.height();
    // Accepted only when the whole rectangle lies within the screen and is non-empty. Example:
    // screen 0,0 1920x1080, saved 100,50 800x600 gives right 900 and bottom 650, accepted; saved
    // 1500,50 800x600 gives right 2300, rejected.
    return left >= screen.left() && left < screenRight && left < right && right <= screenRight &&
           top >= screen.top() && top < screenBottom && top < bottom && bottom <= screenBottom;
}

void CMainFrame::RestorePlacement() {
    const RegistryKey key = OpenProfileKey(kPlacementKey);
    const auto value = [&key](const char* name, int32_t fallback) {
        // A key that cannot be opened, or a missing value, gives the fallback.
        const std::optional<uint32_t> stored = key.IsOpen() ? key.QueryDword(name) : std::nullopt;
        // Values are stored as unsigned and read back as signed, so negative coordinates of a
        // multi-screen layout survive the round trip.
        return stored ? static_cast<int32_t>(*stored) : fallback;
    };
    const int32_t left = value("Left", kUnset);
    const int32_t top = value("Top", kUnset);
    const int32_t right = value("Right", kUnset);
    const int32_t bottom = value("Bottom", kUnset);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (left != kUnset && top != kUnset && right != kUnset && bottom != kUnset && screen &&
        right > left && bottom > top) {
        const QRect saved(left, top, right - left, bottom - top);
        // Checked against the whole virtual desktop, so a window saved on a secondary screen is
        // kept.
        if (IsPlacementAccepted(saved, screen->availableVirtualGeometry()))
            setGeometry(saved);
    }
    // The system's default size where none was kept: the size hint of the
    // empty window would leave a first run a window too small to use.
    if (!testAttribute(Qt::WA_Resized) && screen)
        resize(screen->availableGeometry().size() * 3 / 4);
    // 3 is what SavePlacement writes for a maximized window; any other value leaves the normal
    // state.
    if (value("State", 1) == 3)
        setWindowState(Qt::WindowMaximized);
    if (value("Toolbar", 1) == 0)
        for (QToolBar* bar : findChildren<QToolBar*>())
            bar->hide();
    if (value("Status Bar", 1) == 0)
        statusBar()->hide();
    const int split = value("Split Pos", kDefaultSplitPos);
    // The left pane is never restored narrower than its minimum width.
    m_splitter->setSizes({std::max(split, kMinimumPaneWidth), 400});
}

void CMainFrame::SavePlacement() const {
    if (m_headless)
        return; // an offscreen geometry must not replace the user's
    const RegistryKey key = OpenProfileKey(kPlacementKey);
    if (!key.IsOpen())
        return;
    // The normal geometry keeps the restored rectangle when the window is maximized, which
    // RestorePlacement applies before maximizing again.
    const QRect normal = normalGeometry();
    key.SetDword("Left", static_cast<uint32_t>(normal.left()));
    key.SetDword("Top", static_cast<uint32_t>(normal.top()));
    key.SetDword("Right", static_cast<uint32_t>(normal.left() + normal.width()));
    key.SetDword("Bottom", static_cast<uint32_t>(normal.top() + normal.height()));
    key.SetDword("State", isMaximized() ? 3u : 1u);
    key.SetDword("Toolbar", m_coolBar->GetMainToolBar()->isVisible() ? 1u : 0u);
    key.SetDword("Status Bar", statusBar()->isVisible() ? 1u : 0u);
    key.SetDword("Split Pos", static_cast<uint32_t>(m_splitter->sizes().value(0)));
}

void CMainFrame::StartPopupCloser() {
    // The crawl policy may not be set up; then only the window handling below applies.
    if (g_crawlPolicy)
        g_crawlPolicy->SetOn(true);
}

void CMainFrame::StopPopupCloser() {
    if (g_crawlPolicy)
        g_crawlPolicy->SetOn(false);
    // Without a display there is no window to bring forward.
    if (!m_headless && g_appState != kAppExiting) {
        activateWindow();
        raise();
    }
}

void CMainFrame::ShowProblemsDialog() {
    if (g_propertyCommands && !m_headless)
        g_propertyCommands->ShowProblems(this);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    const int state = g_appState;
    // Closing is refused outright while starting up or during a busy task.
    if (state == kAppStarting || state == kAppBusy) {
        event->ignore();
        return;
    }
    if (state == kAppCrawling || state == kAppStopping) {
        // Cancel keeps the crawl running and turns the policy back on.
        const int answer = CError(ERR_EXIT_WHILE_CRAWLING, ERR_HERE).Report(MB_OKCANCEL);
        if (answer == IDCANCEL) {
            StartPopupCloser();
            event->ignore();
            return;
        }
        // The crawl's worker still runs below this event: the save question
        // waits until the crawl has unwound and the command posts the close.
        SetAppState(kAppExiting);
        // The close is ignored for now; ClosePendingAfter posts a new close once the crawl command
        // returns, which then takes the exiting path below.
        m_pendingClose = true;
        event->ignore();
        return;
    }
    SetAppState(kAppExiting);
    // Saved before the save question, so placement is kept even when the user cancels.
    SavePlacement();
    if (!m_doc.SaveModified()) {
        // Cancelling the save question undoes the exiting state, so the program carries on idle.
        SetAppState(kAppIdle);
        event->ignore();
        return;
    }
    // The flag is cleared after the save question so later close handling does not ask again.
    m_doc.SetModifiedFlag(false);
    event->accept();
}

// A crawl reports every page, while the bar moves about a hundred times:
// only a change is painted at once.
void CMainFrame::ShowProgress(int pos) {
    const bool shown = pos > 0;
    // Returns only when the value is unchanged and the bar's visibility already matches, so
    // nothing repaints. Position 0 hides the bar.
    if (m_progressBar->value() == pos && m_progressBar->isHidden() != shown)
        return;
    m_progressBar->setValue(pos);
    m_progressBar->setVisible(shown);
    m_busyDialog->SetProgress(pos);
    // An immediate repaint makes progress show while a crawl keeps the event loop busy.
    statusBar()->repaint();
}

void CMainFrame::AddPageItem(int pageId) {
    // Ids with no page, or no web loaded, add nothing to the tree.
    if (CPage* page = g_theWeb ? g_theWeb->FindPageById(pageId) : nullptr)
        m_tree->AddPageItem(*page);
}

void CMainFrame::ShowPaneText(int pane, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    // Pane ids other than these two are ignored.
    if (pane == kPaneMessage) {
        m_messagePane->setText(shown);
    } else if (pane == kPaneProgressText) {
        m_progressText->setText(shown);
        // The busy dialog mirrors the progress text so it shows the same message.
        m_busyDialog->SetText(shown);
    }
}

void CMainFrame::RepaintNow() { repaint(); }

void CMainFrame::ArmBusyDialog(const std::string& text, int delayMs) {
    m_busyDialog->SetText(QString::fromStdString(text));
    // Headless, the text is kept but the dialog is never armed, so it never appears.
    if (!m_headless)
        m_busyDialog->Arm(delayMs);
}

void CMainFrame::HideBusyDialog() { m_busyDialog->Show(false); }

void CMainFrame::HideProgressBar() { m_progressBar->hide(); }
