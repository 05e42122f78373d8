#pragma once
// The bars above the panes: the main tool bar, the busy icon and the
// address bar with its list of recent addresses and the Go button. Two rows
// show the buttons with labels, one row without. The commands themselves
// belong to the frame and the panes; the bar only asks for them by id.
#include <QObject>
#include <QPixmap>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMainWindow;
class QTimer;
class QToolBar;

enum : unsigned {
    ID_VIEW_BACK = 32771,
    ID_VIEW_FORWARD = 32772,
    ID_VIEW_REFRESH = 32774,
    ID_VIEW_HOME = 32775,
    ID_FILE_CHECK = 32827,
    ID_FILE_PRINT = 57607,
    ID_GO_MAP = 32789,
    ID_HELP_TOPICS = 57670,
    ID_ADDRESS_GO = 32864,
    ID_ADDRESS_LIST = 32848,
    ID_ADDRESS_FOCUS = 32852,
};

class CMapCoolBar : public QObject {
public:
    struct Hooks {
        std::function<void(unsigned)> run;
        std::function<bool(unsigned)> enabled;
        // Opens what the user chose in the address bar.
        std::function<void(const std::string&)> open;
        // Whether the browser pane is loading.
        std::function<bool()> paneBusy;
    };

    // headless: an unattended run, whose bar layout is never saved.
    CMapCoolBar(QMainWindow& frame, Hooks hooks, bool headless);
    ~CMapCoolBar() override;
    // Rows and ToolbarWidth into the settings, unless headless. While the
    // window is whole: the bar itself goes only after the window's own part.
    void SaveLayout() const;

    std::string GetAddressText() const;
    // Sets the text and clears the edited mark; with addToList the text
    // also goes to the front of the recent addresses, once.
    void SetAddressText(const std::string& text, bool addToList);
    bool IsAddressModified() const;
    // Go: the address bar's text, when not blank, is opened and recorded.
    void Go(const std::string& text);
    void FocusAddress();
    void ShowAddressList();

    // Enables the buttons by their commands and the address bar when idle.
    void UpdateButtons();
    void RemoveCommand(unsigned id);
    // Labels under the pictures (two rows) or pictures only (one row).
    void SetLabelled(bool labelled);
    bool IsLabelled() const { return m_labelled; }
    int GetRows() const;

    QToolBar* GetMainToolBar() const { return m_mainBar; }
    QToolBar* GetAddressToolBar() const { return m_addressBar; }
    QComboBox* GetAddressCombo() const { return m_combo; }
    QAction* GetButton(unsigned id) const;
    int GetAnimationFrame() const { return m_frame; }

    // The busy icon's next frame: it turns while anything is busy.
    static int NextAnimationFrame(int frame, int state, bool paneBusy);
    static constexpr std::size_t kMaxRecent = 10;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMainToolBar();
    void BuildAddressBar();
    void StepAnimation();

    QMainWindow& m_window;
    Hooks m_hooks;
    bool m_headless;
    bool m_labelled = true;
    QToolBar* m_mainBar = nullptr;
    QToolBar* m_statusBar = nullptr;
    QToolBar* m_addressBar = nullptr;
    QLabel* m_statusIcon = nullptr;
    QComboBox* m_combo = nullptr;
    QAction* m_goAction = nullptr;
    std::map<unsigned, QAction*> m_buttons;
    std::vector<QPixmap> m_busyFrames;
    QTimer* m_animation = nullptr;
    int m_frame = 0;
};
