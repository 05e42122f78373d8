/*
 * Builds the frame's bars on the main window, in this order: the main tool bar from kButtons, a
 * fixed bar holding the busy icon, and the address bar. The "Rows" value saved under the Coolbar
 * profile key decides whether a break puts the address bar on a second row, and whether buttons
 * show labels. Buttons only pass their id to the run hook, and UpdateButtons asks the enabled hook
 * for each one. The address bar's Go, Enter and list choice all lead to Go, which trims the text
 * and records it in the combo and in the recent URL preferences before calling the open hook. A
 * single-shot timer steps the busy icon by the global application state.
 */
#include "shell/MapCoolBar.h"

#include "foundation/AppHost.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "foundation/StringTable.h"
#include "shell/AlphaImageList.h"
#include "shell/MapDoc.h"
#include "shell/ProfileKey.h"
#include "shell/ShellIcons.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

// This is a string resource id, used for both the address bar's title and its label.
constexpr unsigned kIdsAddress = 40021;
constexpr const char* kCoolbarKey = "Coolbar";
constexpr int kDefaultRows = 2;
constexpr int kAddressWidth = 251;
constexpr int kAddressHeight = 28;
constexpr int kGoWidth = 51;
constexpr int kStatusIconWidth = 50;
constexpr int kStatusIconHeight = 40;
// Frames before kFastFromFrame are held 140 ms and later ones 100 ms. The icon at rest, frame 0,
// is therefore checked again every 140 ms.
constexpr int kSlowFrameMs = 140;
constexpr int kFastFrameMs = 100;
constexpr int kFastFromFrame = 7;
// This is the length passed to setSelection when the address gets the focus.
constexpr int kMaxAddressSelect = 260;

struct Button {
    unsigned id; // 0: a separator
    // This is the picture's index in the tool bar strip loaded into the image list.
    int picture;
    const char* label;
    const char* tip;
};

// The main tool bar; Check stays hidden.
const Button kButtons[] = {
    {ID_VIEW_BACK, 0, "Back", "Back"},
    {ID_VIEW_FORWARD, 1, "Forward", "Forward"},
    {32773, 2, "Stop", "Stop"},
    {ID_VIEW_REFRESH, 3, "Refresh", "Refresh"},
    {ID_VIEW_HOME, 4, "Home", "Home"},
    {0, 0, "", ""},
    {ID_FILE_NEW, 5, "New", "New Site Map"},
    {ID_FILE_CHECK, 6, "Check", "Check"},
    {57601, 7, "Open", "Open"},
    {ID_FILE_SAVE, 8, "Save", "Save"},
    {ID_FILE_PRINT, 9, "Print", "Print"},
    {0, 0, "", ""},
    {ID_GO_MAP, 10, "Go Map", "Back to Map"},
    {ID_MAP_STYLE, 11, "Style", "Style"},
    {ID_HELP_TOPICS, 12, "Help", "Help Topics"},
};

// Blank or whitespace-only text gives "". For example, "  a b \n" gives "a b".
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

CMapCoolBar::CMapCoolBar(QMainWindow& frame, Hooks hooks, bool headless)
    : QObject(&frame), m_window(frame), m_hooks(std::move(hooks)), m_headless(headless) {
    g_theLog.Printf(LOG_STARTUP, "CMapCoolBar::OnCreateBands IN\n");
    const RegistryKey key = OpenProfileKey(kCoolbarKey);
    // When the key or the value is missing, kDefaultRows (two) applies. That means a break and
    // labelled buttons.
    const std::optional<uint32_t> rows = key.IsOpen() ? key.QueryDword("Rows") : std::nullopt;
    BuildMainToolBar();
    m_statusBar = m_window.addToolBar("Status");
    m_statusBar->setObjectName("StatusIconBar");
    m_statusBar->setMovable(false);
    m_statusIcon = new QLabel(m_statusBar);
    m_statusIcon->setFixedSize(kStatusIconWidth, kStatusIconHeight);
    m_statusIcon->setAlignment(Qt::AlignCenter);
    const QImage strip = ShellIcons::BusyStrip();
    for (int n = 0; n < ShellIcons::kBusyFrames; ++n)
        m_busyFrames.push_back(QPixmap::fromImage(strip.copy(
            0, n * ShellIcons::kBusyCell, ShellIcons::kBusyCell, ShellIcons::kBusyCell)));
    m_statusIcon->setPixmap(m_busyFrames[0]);
    m_statusBar->addWidget(m_statusIcon);
    const bool twoRows = static_cast<int>(rows.value_or(kDefaultRows)) >= 2;
    // The break comes after the icon bar and before the address bar, so only the address bar moves
    // to the second row.
    if (twoRows)
        m_window.addToolBarBreak();
    BuildAddressBar();
    SetLabelled(twoRows);
    m_animation = new QTimer(this);
    // The timer is single-shot so that StepAnimation can restart it with a different interval for
    // each frame.
    m_animation->setSingleShot(true);
    connect(m_animation, &QTimer::timeout, this, [this] { StepAnimation(); });
    m_animation->start(kSlowFrameMs);
    g_theLog.Printf(LOG_STARTUP, "CMapCoolBar::OnCreateBands OUT ret=0\n");
}

CMapCoolBar::~CMapCoolBar() = default;

void CMapCoolBar::SaveLayout() const {
    // Nothing is saved in an unattended run or when the profile key cannot be opened.
    if (m_headless)
        return;
    const RegistryKey key = OpenProfileKey(kCoolbarKey);
    if (!key.IsOpen())
        return;
    key.SetDword("ToolbarWidth", static_cast<uint32_t>(m_mainBar->width()));
    key.SetDword("Rows", static_cast<uint32_t>(GetRows()));
}

void CMapCoolBar::BuildMainToolBar() {
    m_mainBar = m_window.addToolBar("Standard");
    m_mainBar->setObjectName("MainToolBar");
    m_mainBar->setIconSize(QSize(ShellIcons::kToolBarCell, ShellIcons::kToolBarCell));
    CAlphaImageList pictures;
    pictures.Create(ShellIcons::kToolBarCell, ShellIcons::kToolBarCell);
    pictures.Load(ShellIcons::ToolBarStrip());
    for (const Button& button : kButtons) {
        if (button.id == 0) {
            m_mainBar->addSeparator();
            continue;
        }
        // Every button starts disabled until UpdateButtons asks the hooks. Check is hidden but
        // stays in m_buttons, so it is still updated and can still be removed.
        QAction* action = m_mainBar->addAction(pictures.GetIcon(button.picture), button.label);
        action->setToolTip(button.tip);
        action->setEnabled(false);
        action->setVisible(button.id != ID_FILE_CHECK);
        const unsigned id = button.id;
        // The id is captured by value, and with no run hook a click does nothing.
        connect(action, &QAction::triggered, this, [this, id] {
            if (m_hooks.run)
                m_hooks.run(id);
        });
        m_buttons[id] = action;
    }
    // The user moving a bar into another row changes the layout.
    connect(m_mainBar, &QToolBar::topLevelChanged, this, [this] { SetLabelled(GetRows() >= 2); });
}

void CMapCoolBar::BuildAddressBar() {
    m_addressBar = m_window.addToolBar(LoadStringResource(kIdsAddress));
    m_addressBar->setObjectName("AddressBar");
    m_addressBar->addWidget(
        new QLabel(QString(LoadStringResource(kIdsAddress)) + " ", m_addressBar));
    m_combo = new QComboBox(m_addressBar);
    m_combo->setEditable(true);
    // NoInsert stops the combo from adding typed text by itself. SetAddressText alone keeps the
    // list, capped at kMaxRecent.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setMaxCount(static_cast<int>(kMaxRecent));
    m_combo->setMinimumWidth(kAddressWidth - kGoWidth);
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_combo->setMinimumHeight(kAddressHeight - 4);
    for (const std::string& url : g_thePrefs->RecentUrlList.GetEntries())
        m_combo->addItem(QString::fromStdString(url));
    // Without this, the box would open showing the first recent address instead of an empty line.
    m_combo->setCurrentIndex(-1);
    m_combo->lineEdit()->clear();
    // The filter goes on both widgets because the key paths differ; eventFilter relies on seeing
    // both.
    m_combo->installEventFilter(this);
    m_combo->lineEdit()->installEventFilter(this);
    m_addressBar->addWidget(m_combo);
    // A list item counts once chosen (a click, or Enter in the list), never
    // while the arrow keys pass over it.
    connect(m_combo, &QComboBox::activated, this,
            [this](int index) { Go(m_combo->itemText(index).toStdString()); });
    m_goAction = m_addressBar->addAction(QIcon(QPixmap::fromImage(ShellIcons::GoImage())), "Go");
    m_goAction->setToolTip("Go");
    connect(m_goAction, &QAction::triggered, this, [this] { Go(GetAddressText()); });
    // Text beside the icon is set only when the bar made a QToolButton for the action.
    if (auto* go = qobject_cast<QToolButton*>(m_addressBar->widgetForAction(m_goAction))) {
        go->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        go->setIconSize(QSize(ShellIcons::kGoCell, ShellIcons::kGoCell));
    }
    // Go sits in m_buttons for GetButton, but UpdateButtons and RemoveCommand treat it apart.
    m_buttons[ID_ADDRESS_GO] = m_goAction;
}

bool CMapCoolBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter in the box is Go. Taken here, before the box would also report
    // the text as a chosen list item. The keyboard's keys come to the combo
    // (its line passes the focus to it), which hands them to the line by a
    // direct call that no filter sees.
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && watched == m_combo->lineEdit()) {
        Go(GetAddressText());
        return true;
    }
    if (watched == m_combo && !m_combo->view()->isVisible()) {
        if (enter) {
            Go(GetAddressText());
            return true;
        }
        // Up and Down are taken even at either end of the list, so the combo's own handling never
        // sees them while the list is closed.
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Only the text changes; nothing opens until Enter.
            const int next = m_combo->currentIndex() + (key == Qt::Key_Down ? 1 : -1);
            if (next >= 0 && next < m_combo->count())
                m_combo->setCurrentIndex(next);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

std::string CMapCoolBar::GetAddressText() const { return m_combo->currentText().toStdString(); }

bool CMapCoolBar::IsAddressModified() const { return m_combo->lineEdit()->isModified(); }

void CMapCoolBar::SetAddressText(const std::string& text, bool addToList) {
    const QString shown = QString::fromStdString(text);
    if (addToList) {
        CPrefsOsStrList& list = g_thePrefs->RecentUrlList;
        // The same text is removed before being added at the front, so it appears once. For
        // example, [a, b, c] with b becomes [b, a, c].
        list.Remove(text);
        list.Trim();
        list.AddFront(text);
        // Signals are blocked so that removing and inserting items does not report index changes
        // while the list is rebuilt.
        const QSignalBlocker blocker(m_combo);
        for (int i = m_combo->count() - 1; i >= 0; --i)
            if (m_combo->itemText(i) == shown)
                m_combo->removeItem(i);
        m_combo->insertItem(0, shown);
        while (m_combo->count() > static_cast<int>(kMaxRecent))
            m_combo->removeItem(m_combo->count() - 1);
        m_combo->setCurrentIndex(0);
    }
    m_combo->lineEdit()->setText(shown);
    // After this, IsAddressModified reports false until the user types.
    m_combo->lineEdit()->setModified(false);
}

void CMapCoolBar::Go(const std::string& typed) {
    const std::string text = Trimmed(typed);
    // Blank text does nothing, and so does anything typed while the application is not idle.
    if (text.empty() || g_appState != kAppIdle)
        return;
    SetAddressText(text, true);
    if (m_hooks.open)
        m_hooks.open(text);
}

void CMapCoolBar::FocusAddress() {
    m_combo->setFocus(Qt::ShortcutFocusReason);
    // The existing text is selected, so anything typed replaces it.
    m_combo->lineEdit()->setSelection(0, kMaxAddressSelect);
}

void CMapCoolBar::ShowAddressList() {
    m_combo->setFocus(Qt::ShortcutFocusReason);
    m_combo->showPopup();
}

QAction* CMapCoolBar::GetButton(unsigned id) const {
    const auto found = m_buttons.find(id);
    return found == m_buttons.end() ? nullptr : found->second;
}

void CMapCoolBar::UpdateButtons() {
    // Without an enabled hook, every button is disabled. The combo and Go follow only the idle
    // state.
    for (const auto& [id, action] : m_buttons)
        if (id != ID_ADDRESS_GO)
            action->setEnabled(m_hooks.enabled && m_hooks.enabled(id));
    const bool idle = g_appState == kAppIdle;
    m_combo->setEnabled(idle);
    m_goAction->setEnabled(idle);
}

void CMapCoolBar::RemoveCommand(unsigned id) {
    const auto found = m_buttons.find(id);
    // Unknown ids and Go are left alone. A removed action is deleted, and its id can no longer be
    // found.
    if (found == m_buttons.end() || id == ID_ADDRESS_GO)
        return;
    m_mainBar->removeAction(found->second);
    delete found->second;
    m_buttons.erase(found);
}

void CMapCoolBar::SetLabelled(bool labelled) {
    m_labelled = labelled;
    m_mainBar->setToolButtonStyle(labelled ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

int CMapCoolBar::GetRows() const {
    // A floating bar counts as one row. So does a hidden window, unless there is a break before
    // the address bar.
    if (m_mainBar->isFloating() || m_addressBar->isFloating())
        return 1;
    if (m_window.toolBarBreak(m_addressBar))
        return 2;
    // A bar the user dragged below the other makes a second row too.
    return m_window.isVisible() && m_addressBar->geometry().top() >= m_mainBar->geometry().bottom()
               ? 2
               : 1;
}

int CMapCoolBar::NextAnimationFrame(int frame, int state, bool paneBusy) {
    // Other states, such as exiting, keep the current frame unchanged.
    if (state != kAppIdle && state != kAppCrawling && state != kAppBusy)
        return frame;
    // When idle and the pane is not loading, the icon returns to frame 0. Otherwise it moves
    // forward and wraps, so frame 3 becomes 4 and the last frame becomes 0.
    return paneBusy || state != kAppIdle ? (frame + 1) % ShellIcons::kBusyFrames : 0;
}

void CMapCoolBar::StepAnimation() {
    if (g_appState == kAppExiting)
        return; // the timer ends with the program
    const int next =
        NextAnimationFrame(m_frame, g_appState, m_hooks.paneBusy && m_hooks.paneBusy());
    if (next != m_frame) {
        m_frame = next;
        // The pixmap is replaced only when the frame changed, so an idle icon is not repainted.
        m_statusIcon->setPixmap(m_busyFrames[static_cast<std::size_t>(m_frame)]);
    }
    m_animation->start(m_frame < kFastFromFrame ? kSlowFrameMs : kFastFrameMs);
}
