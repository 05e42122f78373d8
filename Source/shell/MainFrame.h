#pragma once
// The program's one top-level window: the menus and their commands, the
// status bar with the progress bar, the busy dialog, the splitter that will
// hold the structure tree and the browser pane, window placement, and what
// closing means in each application state. The tree, the browser pane and
// the bars come later: until then their side of IShellUi does nothing.
#include "shell/ShellUi.h"
#include "shell/StatusFrame.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <map>
#include <string>

class CBusyDlg;
class CMapCoolBar;
class CMapDoc;
class CMapTreeView;
class CMapWebView;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QTimer;

// Command ids of the frame and the application.
enum : unsigned {
    ID_FILE_OPEN = 57601,
    ID_APP_EXIT = 57665,
    ID_FILE_MRU_FIRST = 57616,
    ID_FILE_PAGE_SETUP = 57605,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_VIEW_STOP = 32773,
    ID_DEBUG_DUMP = 32825,
    ID_DEBUG_LOGGING = 32826,
    ID_PERF_LOGGING = 32898,
    ID_APP_ABOUT = 57664,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_VIEW_OPTIONS = 32788,
};

class CMainFrame : public QMainWindow, public IStatusFrame, public IShellUi {
public:
    struct Callbacks {
        std::function<void()> openFile;
        // A site file becomes the document; anything else is shown.
        std::function<void(const std::string&)> openPath;
        std::function<std::vector<std::string>()> recentFiles;
    };

    // headless: an unattended run, whose placement is never saved.
    CMainFrame(CMapDoc& doc, Callbacks callbacks, bool headless);
    ~CMainFrame() override;

    // Runs a command by id when it is enabled (handlers check again: a
    // shortcut can fire before the menus were refreshed).
    void RunCommand(unsigned id);
    bool IsCommandEnabled(unsigned id) const;
    // Removes a command from the menus, and separators left side by side.
    void RemoveCommand(unsigned id);
    QMenu* FindMenu(const QString& title) const;
    // The browser pane; none in an unattended run, which shows nothing.
    CMapWebView* GetWebView() const { return m_webView; }

    // F6 moves the focus round the address bar (0), the tree (1) and the
    // browser pane (2); a disabled pane is passed over.
    static int NextPane(int current, bool backwards, const std::array<bool, 3>& enabled);
    void FocusNextPane(bool backwards);

    // The saved rectangle is used only when it lies within the screen.
    static bool IsPlacementAccepted(const QRect& saved, const QRect& screen);

    // IStatusFrame
    void ShowProgress(int pos) override;
    void AddPageItem(int pageId) override;
    void ShowPaneText(int pane, const std::string& text) override;
    void UpdateCommandUi() override;
    void RepaintNow() override;
    void ArmBusyDialog(const std::string& text, int delayMs) override;
    void HideBusyDialog() override;
    void HideProgressBar() override;

    CMapTreeView* GetTreeView() const { return m_tree; }
    CMapCoolBar* GetCoolBar() const { return m_coolBar; }
    // Puts the address the pane goes to into the address bar, as not edited.
    void ShowBrowserAddress(const std::string& url);
    bool IsCommandChecked(unsigned id) const;

    // IShellUi: the crawl policy is turned for every browser page.
    void FillTree(bool fill) override;
    void StartPopupCloser() override;
    void StopPopupCloser() override;
    void ShowProblemsDialog() override;
    std::string GetCurrentUrl() const override;
    void Navigate(const std::string& url, int flags) override;
    std::string GetAddressText() const override;
    bool IsAddressEdited() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Files dragged from outside onto the window, whichever pane is under
    // them: the tree and the browser pane would take them for their own.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Delete goes Back when what has the focus has no use for it: the
    // address bar, the label editor and the page's fields keep it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Command {
        QAction* action = nullptr;
        std::function<void()> run;
        std::function<bool()> enabled;
        std::function<bool()> checked;
    };

    void BuildMenus();
    void BuildStatusBar();
    void BindCommands();
    void BindPrintCommands();
    void BindDialogCommands();
    void Bind(unsigned id, std::function<void()> run, std::function<bool()> enabled);
    void BindTreeCommands();
    void BindFrameCommands();
    void AddAccelerators();
    // The address bar's Go: a site file opens, any other address is mapped.
    void OpenAddress();
    void ShowFirstRunHint();
    void FillRecentMenu();
    void RestorePlacement();
    void SavePlacement() const;
    void ToggleLogging(uint32_t mask, const char* startText, const char* stopText);
    // Posts the close again once the crawl it waited for has unwound.
    void ClosePendingAfter(const std::function<void()>& work);

    CMapDoc& m_doc;
    Callbacks m_callbacks;
    bool m_headless;
    std::map<unsigned, Command> m_commands;
    QMenu* m_recentMenu = nullptr;
    QSplitter* m_splitter = nullptr;
    CMapTreeView* m_tree = nullptr;
    CMapCoolBar* m_coolBar = nullptr;
    std::string m_goText;
    // What the pane was last asked to show.
    std::string m_shownUrl;
    QTimer* m_hintTimer = nullptr;
    int m_hintTicks = 0;
    CMapWebView* m_webView = nullptr;
    QLabel* m_messagePane = nullptr;
    QLabel* m_progressText = nullptr;
    QProgressBar* m_progressBar = nullptr;
    CBusyDlg* m_busyDialog = nullptr;
    QTimer* m_commandTimer = nullptr;
    bool m_commandRunning = false;
    bool m_pendingClose = false;
};
