#pragma once
// The structure tree: the document's title at the root and the main site's
// page tree below it, one item per page with its status picture and a box
// saying whether the page is on the map. Edits change the model and redraw
// the map a moment later (or on Refresh in manual mode). Items keep their
// own text, so painting never reads the model.
#include <QIcon>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <string>

class CMapDoc;
class CPage;
struct PageEdits;
class CTreePageStruct;
class QTimer;

// Command ids of the tree.
enum : unsigned {
    ID_PAGE_OPEN = 32794,
    ID_PAGE_EDIT = 32812,
    ID_PAGE_VIEW_SOURCE = 32816,
    ID_PAGE_NEW = 32838,
    ID_PAGE_RENAME = 32836,
    ID_PAGE_SHOW_ON_MAP = 32791,
    ID_PAGE_SHOW_CHILDREN = 32890,
    ID_PAGE_MARK_CHANGED = 32818,
    ID_PAGE_PROPERTIES = 32792,
    ID_PAGE_ISSUES = 32840,
    ID_PAGE_LOCATE = 32906,
    ID_PAGE_FIND = 32903,
    ID_MAP_AUTO_REFRESH = 32830,
    ID_MAP_MANUAL_REFRESH = 32831,
};

class CMapTreeView : public QTreeWidget {
public:
    // The pictures of the normal list, by their place in it.
    enum Image : int {
        kImageAdded = 0,
        kImageOther = 1,
        kImageChanged = 2,
        kImageRoot = 3,
        kImageNotFetched = 6,
        kImageOk = 8,
    };
    // Where a drop lands on an item, for callers outside the view.
    using QAbstractItemView::DropIndicatorPosition;
    using enum QAbstractItemView::DropIndicatorPosition;
    // Where a dragged page goes: first under the target, or after it.
    enum DropKind : int { kDropNone = 0, kDropInto = 1, kDropAfter = 2 };
    // The box: shown, hidden, shown under a hidden ancestor.
    enum ShownState : int { kShown = 1, kHidden = 2, kShownUnderHidden = 3 };

    static constexpr int kRegenerateDelayMs = 900;
    static constexpr int kMaxLabelLength = 255;
    static constexpr int kMaxHoverText = 256;

    explicit CMapTreeView(CMapDoc& doc, QWidget* parent = nullptr);
    ~CMapTreeView() override;

    // The context menus run commands through the frame, which knows every
    // command's enable rule.
    struct CommandHooks {
        std::function<void(unsigned)> run;
        std::function<bool(unsigned)> enabled;
        std::function<bool(unsigned)> checked;
    };
    void SetCommandHooks(CommandHooks hooks) { m_hooks = std::move(hooks); }

    // Rebuilds the tree: from the model, or empty and disabled with "Not
    // visited yet.". It never pumps events, so nothing can change the model
    // under it.
    void FillTree(bool fromModel);
    // Appends a page found by the crawl under the root.
    void AddPageItem(CPage& page);
    // The next item after (or before) the current one whose page's address,
    // alias or title holds text, without wrapping; it becomes current.
    CPage* FindPage(const std::string& text, bool forward);

    void ScheduleRegenerate();
    // Draws the current map again from the model; only when idle, else it
    // waits for the idle state.
    void RegenerateMap();
    // Draws now an edit whose timer is running: a dialog that works on the
    // current map must not have it replaced while it is open.
    void RegenerateDueMap();
    bool IsRegeneratePending() const { return m_pending; }
    bool IsAutomaticRefresh() const { return m_automatic; }
    void SetAutomaticRefresh(bool automatic) { m_automatic = automatic; }

    // The item commands act on, and its page (null for the root).
    QTreeWidgetItem* GetCommandItem() const;
    static CPage* PageOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* RootItem() const { return topLevelItem(0); }

    void ToggleShown(QTreeWidgetItem* item);
    void SetShown(QTreeWidgetItem* item, bool shown);
    void ShowChildren(QTreeWidgetItem* item, bool shown);
    void SetChanged(QTreeWidgetItem* item, bool changed);
    void Rename(QTreeWidgetItem* item);
    // The page's new display title from the label editor.
    void ApplyLabel(QTreeWidgetItem* item, const QString& text);
    void OpenItem(QTreeWidgetItem* item);
    // What a drop on target means: the home page only takes pages into it.
    DropKind GetDropKind(const QTreeWidgetItem* target, DropIndicatorPosition position) const;
    // Moves the dragged page and its subtree in the page tree and here;
    // a drop into its own subtree is refused with a warning. False when
    // nothing moved.
    bool DropItem(QTreeWidgetItem* dragged, QTreeWidgetItem* target, DropKind kind);
    void LaunchTool(QTreeWidgetItem* item, int tool);
    // The command item's page sheet opened on tab (the map's sheet for the
    // root); its edits are applied after OK and the map redrawn.
    void ShowPageProperties(int tab);
    void ApplyPageEdits(QTreeWidgetItem* item, const PageEdits& edits);
    // Opens the page with tool 0 (Edit) or 1 (View Source) of the Tool
    // Paths, in the busy state; nothing when that tool is not set.
    static void LaunchPageTool(CPage& page, int tool);

    // Enable and check rules of the tree's commands.
    bool IsCommandEnabled(unsigned id) const;
    bool IsCommandChecked(unsigned id) const;
    void RunCommand(unsigned id);

    static ShownState GetShownState(const QTreeWidgetItem* item);
    static bool IsCut(const QTreeWidgetItem* item);
    static int GetImage(const QTreeWidgetItem* item);

    // The item text by the TreeViewText setting.
    static std::string GetTreeItemText(const CPage& page, int mode);
    // The picture of a filled page item.
    static int StatusImage(const CPage& page);
    // What the status bar shows with the mouse over a page.
    static std::string HoverText(const CPage& page);
    // The label cut to kMaxLabelLength characters, never inside one.
    static QString CutLabel(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions actions) override;
    void dropEvent(QDropEvent* event) override;

private:
    QTreeWidgetItem* NewItem(QTreeWidgetItem* parent, const CPage& page, int image);
    void AddNodes(const CTreePageStruct* node, QTreeWidgetItem* parent);
    void SetImage(QTreeWidgetItem* item, int image);
    void SetShownState(QTreeWidgetItem* item, ShownState state, bool cut);
    void UpdateChildStates(QTreeWidgetItem* item, bool shown);
    // The box of an item that came under a new parent.
    void RefreshShownState(QTreeWidgetItem* item);
    QTreeWidgetItem* HomeItem() const;
    void ShowContextMenu(QTreeWidgetItem* item, const QPoint& globalPos);

    CMapDoc& m_doc;
    CommandHooks m_hooks;
    QTimer* m_regenerateTimer;
    QTreeWidgetItem* m_commandItem = nullptr;
    bool m_automatic = true;
    bool m_pending = false;
    std::map<std::pair<int, bool>, QIcon> m_icons;
};
