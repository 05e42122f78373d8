/*
 * Shows the current site's page tree in a one-column tree widget and turns boxes, labels, drags
 * and commands into changes of the model's pages: showing or hiding them on the map, marking them
 * changed, renaming and moving them. Each item holds a raw pointer to its page, so FillTree clears
 * and rebuilds the tree around model changes. The root stands for the document, and its first
 * child is the home page. Every edit ends in ScheduleRegenerate, which starts a single-shot redraw
 * timer or, in manual mode, records a pending redraw; the redraw waits for the idle state. Menus
 * and double clicks dispatch through m_hooks.
 */
#include "shell/MapTreeView.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "foundation/Progress.h"
#include "foundation/StringTable.h"
#include "platform/AsciiNoCase.h"
#include "shell/AppStateFunctions.h"
#include "shell/BrowserOCXControl.h"
#include "shell/MapDoc.h"
#include "shell/PropertyCommands.h"
#include "shell/ShellIcons.h"
#include "site/download/BrowserControl.h"
#include "site/download/PageTool.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/TreePageStruct.h"
#include "site/model/Web.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

constexpr unsigned kIdsNotVisited = 40009;
constexpr unsigned kIdsDrawing = 50013;
constexpr unsigned kIdsDone = 40001;
// The item data roles hold the page pointer, the status image, the shown state, the cut mark and
// the other-site overlay. The root and the placeholder carry no page.
constexpr int kPageRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kShownRole = Qt::UserRole + 2;

// The download layer with the browser pane; none in tests that give the
// program a layer of their own.
CBrowserOCXControl* PaneControl() {
    return dynamic_cast<CBrowserOCXControl*>(g_theBrowserControl.Get());
}
constexpr int kCutRole = Qt::UserRole + 3;
constexpr int kOverlayRole = Qt::UserRole + 4;

QString ToQt(std::string_view text) {
    // The view's length is used, so the text need not be null-terminated.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Used by the hover text, which leaves out the status when the effective status is OK.
bool IsRedirectOk(int status) { return GetEffectiveStatus(status) == kStatusOk; }

// The label editor shows the page's display title and gives the result to
// the page, never to the item: the item keeps its text until a refill.
class CLabelDelegate final : public QStyledItemDelegate {
public:
    explicit CLabelDelegate(CMapTreeView& view) : QStyledItemDelegate(&view), m_view(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        auto* editor =
            static_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
        // Caps typed input at kMaxLabelLength; ApplyLabel cuts the result again by characters.
        editor->setMaxLength(CMapTreeView::kMaxLabelLength);
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (const CPage* page = CMapTreeView::PageOf(m_view.itemFromIndex(index)))
            static_cast<QLineEdit*>(editor)->setText(ToQt(page->GetDisplayTitle().View()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        m_view.ApplyLabel(m_view.itemFromIndex(index), static_cast<QLineEdit*>(editor)->text());
    }

    // A click on the box toggles the page's place on the map through the
    // view, which also sets its children's boxes.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // Only releases on items with a check state are examined. The root and the home item have
        // none, so their clicks go to Qt. Returning true stops Qt's own toggle, which would change
        // only the box and not the page.
        if (event->type() == QEvent::MouseButtonRelease &&
            index.data(Qt::CheckStateRole).isValid()) {
            QStyleOptionViewItem item(option);
            initStyleOption(&item, index);
            const QWidget* widget = option.widget;
            const QStyle* style = widget ? widget->style() : nullptr;
            // Without a style the rectangle is empty, so no click hits it.
            const QRect box =
                style ? style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget)
                      : QRect();
            if (box.contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                m_view.ToggleShown(m_view.itemFromIndex(index));
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    CMapTreeView& m_view;
};

} // namespace

CMapTreeView::CMapTreeView(CMapDoc& doc, QWidget* parent)
    : QTreeWidget(parent), m_doc(doc), m_regenerateTimer(new QTimer(this)) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setExpandsOnDoubleClick(false);
    // Editing starts on a click on the selected item or on the edit key, never on a double click,
    // which opens the page instead.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setItemDelegate(new CLabelDelegate(*this));
    setMouseTracking(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // InternalMove only enables the drag; dropEvent performs the move.
    setDragDropMode(QAbstractItemView::InternalMove);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The crawl scrolls to each page it adds: measuring a thousand rows for
    // each made an update of a few thousand pages take minutes.
    header()->setResizeContentsPrecision(0);
    header()->setStretchLastSection(false);
    m_regenerateTimer->setSingleShot(true);
    connect(m_regenerateTimer, &QTimer::timeout, this, [this] { RegenerateMap(); });
    // Selection changes retarget the commands; the context menu and double click set the command
    // item directly.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { m_commandItem = current; });
    // Starts with the placeholder tree and the widget disabled.
    FillTree(false);
}

CMapTreeView::~CMapTreeView() = default;

// ---- item pictures and boxes -------------------------------------------------

CPage* CMapTreeView::PageOf(const QTreeWidgetItem* item) {
    // The root and the placeholder have no page role, so they give null, just as a null item does.
    return item ? static_cast<CPage*>(item->data(0, kPageRole).value<void*>()) : nullptr;
}

int CMapTreeView::GetImage(const QTreeWidgetItem* item) {
    return item->data(0, kImageRole).toInt();
}

CMapTreeView::ShownState CMapTreeView::GetShownState(const QTreeWidgetItem* item) {
    return static_cast<ShownState>(item->data(0, kShownRole).toInt());
}

bool CMapTreeView::IsCut(const QTreeWidgetItem* item) { return item->data(0, kCutRole).toBool(); }

// Icons are cached per image-and-overlay pair, so each one is built only once. The overlay role
// must be set before this call, as NewItem does.
void CMapTreeView::SetImage(QTreeWidgetItem* item, int image) {
    item->setData(0, kImageRole, image);
    const bool overlay = item->data(0, kOverlayRole).toBool();
    QIcon& icon = m_icons[{image, overlay}];
    if (icon.isNull())
        icon = ShellIcons::TreeImage(image, overlay);
    item->setIcon(0, icon);
}

void CMapTreeView::SetShownState(QTreeWidgetItem* item, ShownState state, bool cut) {
    item->setData(0, kShownRole, state);
    item->setData(0, kCutRole, cut);
    // Hidden shows an unchecked box, shown under a hidden ancestor a partially checked box, and
    // shown a checked box.
    const Qt::CheckState box = state == kHidden             ? Qt::Unchecked
                               : state == kShownUnderHidden ? Qt::PartiallyChecked
                                                            : Qt::Checked;
    item->setData(0, Qt::CheckStateRole, box);
    // A page under a hidden one is drawn faded, as the map leaves it out.
    item->setData(0, Qt::ForegroundRole,
                  cut ? QVariant(palette().brush(QPalette::Disabled, QPalette::Text)) : QVariant());
}

std::string CMapTreeView::GetTreeItemText(const CPage& page, int mode) {
    // The mode comes from the TreeViewText preference: 0 gives the display title, 1 the title and
    // any other value an address.
    switch (mode) {
    case 0: return std::string(page.GetDisplayTitle().View());
    case 1: return std::string(page.GetTitle().View());
    default: break;
    }
    // A page that was not collected shows its own link's URL. Other pages show their relative
    // path, or the full URL when that path is empty.
    if (page.GetStatus() == kStatusNotCollected && page.GetOwnLink())
        return std::string(page.GetOwnLink()->GetUrl().View());
    std::string relative = page.GetRelativePath();
    return relative.empty() ? std::string(page.GetUrl().View()) : relative;
}

int CMapTreeView::StatusImage(const CPage& page) {
    // The changed flag takes precedence over any status.
    if (page.HasFlag(kPageChanged))
        return kImageChanged;
    switch (page.GetStatus()) {
    case kStatusOk: return kImageOk;
    case kStatusNotVisited:
    case kStatusNotCollected: return kImageNotFetched;
    default: return kImageOther;
    }
}

// For a page whose effective status is not OK, the stored status text is appended, or the status
// number when there is no text, as in ".../a.htm (404)". The text is cut to kMaxHoverText before
// CutPaneText.
std::string CMapTreeView::HoverText(const CPage& page) {
    const std::string address(page.GetUrl().View());
    std::string text;
    if (IsRedirectOk(page.GetStatus())) {
        text = address;
    } else {
        std::string status(page.GetStoredStatusText().View());
        if (status.empty())
            status = std::to_string(page.GetStatus());
        text = address + " (" + status + ")";
    }
    return CutPaneText(text.substr(0, kMaxHoverText));
}

QString CMapTreeView::CutLabel(const QString& text) {
    // A surrogate pair counts as one character, so an emoji is never split. A lone high surrogate
    // at the end counts as one unit.
    QString cut;
    int characters = 0;
    for (qsizetype i = 0; i < text.size() && characters < kMaxLabelLength; ++characters) {
        const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        cut += text.mid(i, width);
        i += width;
    }
    return cut;
}

QTreeWidgetItem* CMapTreeView::NewItem(QTreeWidgetItem* parent, const CPage& page, int image) {
    // The label follows the TreeViewText preference. The overlay marks pages whose own link is on
    // another site, and it is stored before SetImage picks the icon.
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, ToQt(GetTreeItemText(page, g_thePrefs->TreeViewText)));
    item->setData(0, kPageRole, QVariant::fromValue(static_cast<void*>(const_cast<CPage*>(&page))));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    const CLink* link = page.GetOwnLink();
    item->setData(0, kOverlayRole, link && link->GetLocality() == kLocalityOtherSite);
    SetImage(item, image);
    return item;
}

// ---- filling -----------------------------------------------------------------

void CMapTreeView::FillTree(bool fromModel) {
    setUpdatesEnabled(false);
    // clear() deletes every item, so the command item would otherwise dangle.
    m_commandItem = nullptr;
    clear();
    if (!fromModel) {
        // The pages a pending redraw would show are about to go.
        m_regenerateTimer->stop();
        m_pending = false;
    }
    auto* root = new QTreeWidgetItem(this);
    root->setText(0, QString::fromStdString(m_doc.GetTitle()));
    SetImage(root, kImageRoot);
    const CSite* main = g_theWeb ? g_theWeb->GetMainSite() : nullptr;
    const CPage* home = main ? main->GetHomePage() : nullptr;
    // Pages are added only when refilling from the model in a traversal mode; otherwise the tree
    // shows the not-visited placeholder and is disabled. A fill without a home node leaves only
    // the root, and the tree stays enabled.
    const bool fill = fromModel && g_theWeb && g_theWeb->GetTraverseMode() != kModeNone;
    if (fill && home && home->GetNode())
        AddNodes(home->GetNode(), root);
    if (!fill) {
        auto* notVisited = new QTreeWidgetItem(root);
        notVisited->setText(0, LoadStringResource(kIdsNotVisited));
        SetImage(notVisited, kImageAdded);
    }
    root->setExpanded(true);
    expandAll();
    setEnabled(fill);
    setHorizontalScrollBarPolicy(fill ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setUpdatesEnabled(true);
}

// Iterative, so that no page tree is deep enough to exhaust the stack.
void CMapTreeView::AddNodes(const CTreePageStruct* top, QTreeWidgetItem* topParent) {
    struct Step {
        const CTreePageStruct* node;
        QTreeWidgetItem* parent;
    };
    QTreeWidgetItem* const root = RootItem();
    std::vector<Step> stack{{top, topParent}};
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        const CPage* page = step.node->GetPage();
        // A page without an own link, or with one that is not followable, is skipped together with
        // its whole subtree, since its children are never pushed.
        if (!page || !page->GetOwnLink() || !page->GetOwnLink()->IsFollowable())
            continue;
        QTreeWidgetItem* item = NewItem(step.parent, *page, StatusImage(*page));
        // Items directly under the root, which is the home page, get no box.
        if (step.parent != root)
            SetShownState(item, page->IsShownOnMap() ? kShown : kHidden, false);
        std::vector<Step> children;
        for (const CTreePageStruct* child = step.node->GetFirstChild(); child;
             child = child->GetNext())
            children.push_back({child, item});
        // Children are pushed in reverse so they pop in sibling order, and the items keep the
        // model's order.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    // Boxes under hidden pages are faded as UpdateChildStates leaves them.
    std::vector<QTreeWidgetItem*> items{topParent};
    while (!items.empty()) {
        QTreeWidgetItem* item = items.back();
        items.pop_back();
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* child = item->child(i);
            // A child of a cut or hidden item becomes cut: shown under hidden if its own flag is
            // set, else hidden, just as UpdateChildStates sets it.
            if (item != root && (IsCut(item) || GetShownState(item) == kHidden))
                SetShownState(child, PageOf(child)->IsShownOnMap() ? kShownUnderHidden : kHidden,
                              true);
            items.push_back(child);
        }
    }
}

void CMapTreeView::AddPageItem(CPage& page) {
    // Pages found during a crawl go flat under the root with the added image, and the view scrolls
    // to each one.
    QTreeWidgetItem* root = RootItem();
    if (!root)
        return;
    QTreeWidgetItem* item = NewItem(root, page, kImageAdded);
    scrollToItem(item);
}

CPage* CMapTreeView::FindPage(const std::string& text, bool forward) {
    // Searches from the command item in display order and in the chosen direction, without
    // wrapping. Returns null when there is no command item or no match.
    QTreeWidgetItem* from = GetCommandItem();
    if (!from)
        return nullptr;
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        items.push_back(*it);
    const auto at = std::find(items.begin(), items.end(), from);
    if (at == items.end())
        return nullptr;
    // Matches case-insensitively on the own link's URL or alias, or on the page title.
    const auto matches = [&text](const CPage& page) {
        const CLink* link = page.GetOwnLink();
        return (link && (FindNoCase(link->GetUrl().View(), text) != std::string::npos ||
                         FindNoCase(link->GetAlias().View(), text) != std::string::npos)) ||
               FindNoCase(page.GetTitle().View(), text) != std::string::npos;
    };
    const std::ptrdiff_t start = at - items.begin();
    const std::ptrdiff_t step = forward ? 1 : -1;
    // The root (index 0) is never examined.
    for (std::ptrdiff_t i = start + step; i >= 1 && i < std::ssize(items); i += step) {
        CPage* page = PageOf(items[static_cast<std::size_t>(i)]);
        if (page && matches(*page)) {
            // The match becomes current, which also makes it the command item. It is scrolled to
            // and flashed in the browser pane when the pane control exists.
            setCurrentItem(items[static_cast<std::size_t>(i)]);
            scrollToItem(items[static_cast<std::size_t>(i)]);
            if (CBrowserOCXControl* control = PaneControl())
                control->FlashElement(std::string(page->GetUrl().View()));
            return page;
        }
    }
    return nullptr;
}

// ---- showing, hiding, marking ------------------------------------------------

void CMapTreeView::ToggleShown(QTreeWidgetItem* item) {
    // Items without a box are ignored, and so is any state but idle. A page counts as shown only
    // if its flag is set and its link is followable in the current mode, so a flagged page that
    // the mode excludes counts as hidden and the toggle sets it shown.
    CPage* page = PageOf(item);
    if (!page || !item->data(0, Qt::CheckStateRole).isValid() || g_appState != kAppIdle)
        return;
    const bool shown = page->IsShownOnMap() && page->GetOwnLink()->IsFollowableInMode();
    SetShown(item, !shown);
    ScheduleRegenerate();
}

void CMapTreeView::SetShown(QTreeWidgetItem* item, bool shown) {
    CPage* page = PageOf(item);
    if (!page)
        return;
    // The flag changes even for a cut item, which then stays faded.
    page->SetFlag(kPageShown, shown);
    if (IsCut(item))
        SetShownState(item, shown ? kShownUnderHidden : kHidden, true);
    else
        SetShownState(item, shown ? kShown : kHidden, false);
    // The children count as shown only when this item is shown and not cut.
    UpdateChildStates(item, shown && !IsCut(item));
}

void CMapTreeView::UpdateChildStates(QTreeWidgetItem* top, bool topShown) {
    // Each stack entry carries whether all its ancestors are shown. Example: A is hidden, its
    // child B is flagged shown and B's child C is flagged shown; B and C both become partially
    // checked and faded.
    std::vector<std::pair<QTreeWidgetItem*, bool>> stack{{top, topShown}};
    while (!stack.empty()) {
        const auto [item, shown] = stack.back();
        stack.pop_back();
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* child = item->child(i);
            const bool own = PageOf(child) && PageOf(child)->IsShownOnMap();
            if (shown)
                SetShownState(child, own ? kShown : kHidden, false);
            else
                SetShownState(child, own ? kShownUnderHidden : kHidden, true);
            stack.emplace_back(child, shown && own);
        }
    }
}

void CMapTreeView::ShowChildren(QTreeWidgetItem* top, bool shown) {
    // Sets the flag on every descendant, not only on direct children, keeps each item's cut mark
    // as it was, and schedules a single redraw for all of them.
    std::vector<QTreeWidgetItem*> stack{top};
    while (!stack.empty()) {
        QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* child = item->child(i);
            if (CPage* page = PageOf(child)) {
                page->SetFlag(kPageShown, shown);
                SetShownState(child, shown ? kShown : kHidden, IsCut(child));
            }
            stack.push_back(child);
        }
    }
    ScheduleRegenerate();
}

void CMapTreeView::SetChanged(QTreeWidgetItem* item, bool changed) {
    CPage* page = PageOf(item);
    if (!page)
        return;
    // Clearing resets the image to the added image rather than the status image, and only when the
    // item showed the changed image.
    if (changed)
        SetImage(item, kImageChanged);
    else if (GetImage(item) == kImageChanged)
        SetImage(item, kImageAdded);
    page->SetFlag(kPageChanged, changed);
}

// ---- moving pages -------------------------------------------------------------

QTreeWidgetItem* CMapTreeView::HomeItem() const {
    // The placeholder has no page, so HomeItem is null in an unfilled tree.
    QTreeWidgetItem* root = RootItem();
    return root && root->childCount() > 0 && PageOf(root->child(0)) ? root->child(0) : nullptr;
}

CMapTreeView::DropKind CMapTreeView::GetDropKind(const QTreeWidgetItem* target,
                                                 DropIndicatorPosition position) const {
    // Missing targets, the root and the placeholder take no drop.
    if (!target || target == RootItem() || !PageOf(target))
        return kDropNone;
    // The home item takes drops only as a new child. Dropping above or below any other item means
    // placing after it.
    if (target == HomeItem() || position == QAbstractItemView::OnItem)
        return kDropInto;
    if (position == QAbstractItemView::AboveItem || position == QAbstractItemView::BelowItem)
        return kDropAfter;
    return kDropNone;
}

void CMapTreeView::RefreshShownState(QTreeWidgetItem* item) {
    // The home item counts as a shown parent because it has no box. Under a cut or hidden parent,
    // the item becomes cut.
    QTreeWidgetItem* parent = item->parent();
    const bool cut =
        parent && parent != HomeItem() && (IsCut(parent) || GetShownState(parent) == kHidden);
    const bool own = PageOf(item)->IsShownOnMap();
    SetShownState(item, own ? (cut ? kShownUnderHidden : kShown) : kHidden, cut);
    UpdateChildStates(item, own && !cut);
}

bool CMapTreeView::DropItem(QTreeWidgetItem* dragged, QTreeWidgetItem* target, DropKind kind) {
    CPage* page = PageOf(dragged);
    CPage* targetPage = PageOf(target);
    // The home item cannot move, and moves happen only while idle.
    if (!page || !targetPage || kind == kDropNone || dragged == target || dragged == HomeItem() ||
        g_appState != kAppIdle)
        return false;
    CTreePageStruct* node = page->GetNode();
    CTreePageStruct* targetNode = targetPage->GetNode();
    if (!node || !targetNode)
        return false;
    // Into its own subtree the page would hang from itself.
    if (node == targetNode || node->IsAncestorOf(targetNode)) {
        CWarning(ERR_DRAG_INTO_SUBPAGE, ERR_HERE).Report(MB_ICONWARNING);
        return false;
    }
    // The model node is unlinked before the items move, so the model and the tree change in step.
    CTreePageStruct::Unlink(node);
    QTreeWidgetItem* oldParent = dragged->parent();
    oldParent->removeChild(dragged);
    if (kind == kDropInto) {
        CTreePageStruct::InsertChild(node, nullptr, targetNode);
        // A drop into the target places the item first under it. A drop after places it right
        // after the target among its siblings, whether it was dropped above or below.
        target->insertChild(0, dragged);
    } else {
        CTreePageStruct::InsertChild(node, targetNode, targetNode->GetParent());
        QTreeWidgetItem* parent = target->parent();
        parent->insertChild(parent->indexOfChild(target) + 1, dragged);
    }
    // Box states are recomputed for the new parent; then the document is marked modified and a
    // redraw is scheduled.
    RefreshShownState(dragged);
    dragged->setExpanded(true);
    setCurrentItem(dragged);
    m_doc.SetModifiedFlag(true);
    ScheduleRegenerate();
    return true;
}

void CMapTreeView::startDrag(Qt::DropActions actions) {
    QTreeWidgetItem* item = currentItem();
    // Only page items other than the home item can be dragged, and only while idle.
    if (g_appState != kAppIdle || !PageOf(item) || item == HomeItem())
        return;
    QTreeWidget::startDrag(actions);
}

// The view moves the page itself; Qt's own move would only copy items.
void CMapTreeView::dropEvent(QDropEvent* event) {
    QTreeWidgetItem* dragged = currentItem();
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    const DropKind kind = GetDropKind(target, dropIndicatorPosition());
    // IgnoreAction keeps Qt from removing the source item. The auto-scroll and the drag state are
    // reset here because the base handler does not run.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    stopAutoScroll();
    setState(QAbstractItemView::NoState);
    viewport()->update();
    // Only drags from this view move pages.
    if (event->source() == this)
        DropItem(dragged, target, kind);
}

// ---- labels ------------------------------------------------------------------

void CMapTreeView::Rename(QTreeWidgetItem* item) {
    // Only page items are renamed, and only while idle.
    if (PageOf(item) && g_appState == kAppIdle)
        editItem(item, 0);
}

void CMapTreeView::ApplyLabel(QTreeWidgetItem* item, const QString& text) {
    CPage* page = PageOf(item);
    if (!page)
        return;
    // The text is cut to kMaxLabelLength characters before it becomes the display title.
    page->SetDisplayTitle(CutLabel(text).toStdString());
    ScheduleRegenerate();
}

// ---- regeneration ------------------------------------------------------------

void CMapTreeView::ScheduleRegenerate() {
    // Each call restarts the single-shot timer, so a burst of edits redraws once,
    // kRegenerateDelayMs after the last edit. In manual mode the change is only recorded as
    // pending.
    if (m_automatic)
        m_regenerateTimer->start(kRegenerateDelayMs);
    else
        m_pending = true;
}

void CMapTreeView::RegenerateMap() {
    // Stopping the timer first lets a direct call cancel a redraw that is already due.
    m_regenerateTimer->stop();
    // A redraw inside a save, a crawl or another redraw would replace the
    // map they work on: it waits for the idle state.
    if (g_appState != kAppIdle) {
        if (g_appState != kAppExiting)
            m_regenerateTimer->start(kRegenerateDelayMs);
        return;
    }
    BeginWaitCursor();
    m_pending = false;
    BeginBusyState(true);
    SetStatusTextRes(kIdsDrawing);
    // A redraw marks the document modified even if it fails.
    m_doc.SetModifiedFlag(true);
    try {
        SetProgressRange(0, 50);
        m_doc.GetMaps().Regenerate();
    } catch (...) {
        // Errors are only logged; the busy state, the progress and the cursor are restored either
        // way.
        g_theLog.Printf(LOG_ERROR, "CMapTreeView::RegenerateMap caught error\n");
    }
    ResetProgress();
    EndBusyState();
    SetStatusTextRes(kIdsDone);
    EndWaitCursor();
}

void CMapTreeView::RegenerateDueMap() {
    // Redraws now only when the timer has one due; pending manual changes are not drawn.
    if (m_regenerateTimer->isActive())
        RegenerateMap();
}

// ---- commands ----------------------------------------------------------------

QTreeWidgetItem* CMapTreeView::GetCommandItem() const {
    // The command item follows the current item and is also set directly by the context menu and
    // double click. FillTree clears it.
    return m_commandItem ? m_commandItem : currentItem();
}

void CMapTreeView::OpenItem(QTreeWidgetItem* item) {
    // A page loads in the browser control when the download layer is one. The root shows the map
    // itself.
    if (!item || g_appState != kAppIdle || !m_doc.GetMaps().HasCurrentMap())
        return;
    if (CPage* page = PageOf(item)) {
        if (auto* control = dynamic_cast<CBrowserControl*>(g_theBrowserControl.Get()))
            control->LoadPage(*page, 0);
    } else if (item == RootItem()) {
        m_doc.GetMaps().ShowInBrowser(0);
    }
}

void CMapTreeView::LaunchTool(QTreeWidgetItem* item, int tool) {
    if (CPage* page = PageOf(item))
        LaunchPageTool(*page, tool);
}

void CMapTreeView::ShowPageProperties(int tab) {
    if (!g_propertyCommands)
        return;
    QTreeWidgetItem* item = GetCommandItem();
    CPage* page = PageOf(item);
    // The root and the placeholder open the site's properties. A page's edits apply only when the
    // dialog returns them.
    if (!page) {
        g_propertyCommands->ShowSiteProperties(m_doc.GetPathName(), m_doc.GetTitle(), tab, this);
        return;
    }
    if (const std::optional<PageEdits> edits =
            g_propertyCommands->ShowPageProperties(*page, tab, this))
        ApplyPageEdits(item, *edits);
}

void CMapTreeView::ApplyPageEdits(QTreeWidgetItem* item, const PageEdits& edits) {
    CPage* page = PageOf(item);
    if (!page || !g_theWeb)
        return;
    ::ApplyPageEdits(*g_theWeb, *page, edits);
    // After the model edits, the item's text, box and changed image are refreshed from the page.
    item->setText(0, ToQt(GetTreeItemText(*page, g_thePrefs->TreeViewText)));
    SetShown(item, edits.shown);
    SetChanged(item, edits.changed);
    ScheduleRegenerate();
}

void CMapTreeView::LaunchPageTool(CPage& page, int tool) {
    // tool indexes ToolPaths; a missing or empty path does nothing.
    const std::string* path = g_thePrefs->ToolPaths.GetPrefsListItem(tool);
    if (!path || path->empty())
        return;
    BeginWaitCursor();
    BeginBusyState(true);
    try {
        ::LaunchTool(page, *path);
    } catch (...) {
        // On an exception, the busy state and the wait cursor are undone before the exception
        // propagates.
        EndBusyState();
        EndWaitCursor();
        throw;
    }
    EndBusyState();
    EndWaitCursor();
}

bool CMapTreeView::IsCommandEnabled(unsigned id) const {
    const bool idle = g_appState == kAppIdle;
    const bool map = m_doc.GetMaps().HasCurrentMap();
    QTreeWidgetItem* item = GetCommandItem();
    const CPage* page = PageOf(item);
    // notRoot is true for any item but the root, including the placeholder; the page checks
    // exclude the placeholder.
    const bool notRoot = item && item != RootItem();
    const auto tool = [](int n) {
        const std::string* path = g_thePrefs->ToolPaths.GetPrefsListItem(n);
        return path && !path->empty();
    };
    switch (id) {
    case ID_PAGE_OPEN: return item && idle && map;
    case ID_PAGE_EDIT: return idle && map && notRoot && page && tool(0);
    case ID_PAGE_VIEW_SOURCE: return idle && map && notRoot && page && tool(1);
    case ID_PAGE_RENAME: return idle && map && notRoot && page;
    // Show on Map needs a depth above 1. Show Children needs the page shown and at least one
    // child.
    case ID_PAGE_SHOW_ON_MAP: return idle && page && page->GetDepth() > 1;
    case ID_PAGE_SHOW_CHILDREN:
        return idle && page && page->IsShownOnMap() && item->childCount() > 0;
    case ID_PAGE_MARK_CHANGED: return idle && page;
    case ID_PAGE_LOCATE:
        // Locate needs the pane control and a document for the page's address.
        return page && PaneControl() &&
               PaneControl()->HasDocument(std::string(page->GetUrl().View()));
    case ID_PAGE_PROPERTIES:
    case ID_PAGE_ISSUES:
        // On the root, Properties and Issues follow the document's Map Properties rule. On a page,
        // Issues also needs a reported status other than not collected.
        if (item && item == RootItem())
            return IsDocCommandEnabled(ID_MAP_PROPERTIES, m_doc.GetCommandContext());
        return idle && map && page &&
               (id == ID_PAGE_PROPERTIES || page->GetReportedStatus() != kStatusNotCollected);
    case ID_MAP_AUTO_REFRESH:
    case ID_MAP_MANUAL_REFRESH: return idle;
    default: return false;
    }
}

bool CMapTreeView::IsCommandChecked(unsigned id) const {
    QTreeWidgetItem* item = GetCommandItem();
    const CPage* page = PageOf(item);
    switch (id) {
    case ID_PAGE_SHOW_ON_MAP: return page && page->IsShownOnMap();
    case ID_PAGE_SHOW_CHILDREN:
        // Show Children reads as checked from the first child alone.
        return item && item->childCount() > 0 && PageOf(item->child(0)) &&
               PageOf(item->child(0))->IsShownOnMap();
    case ID_PAGE_MARK_CHANGED: return page && page->HasFlag(kPageChanged);
    case ID_MAP_AUTO_REFRESH: return m_automatic;
    case ID_MAP_MANUAL_REFRESH: return !m_automatic;
    default: return false;
    }
}

void CMapTreeView::RunCommand(unsigned id) {
    // Enablement is checked again, which guarantees a page wherever one is dereferenced below.
    if (!IsCommandEnabled(id))
        return;
    QTreeWidgetItem* item = GetCommandItem();
    CPage* page = PageOf(item);
    switch (id) {
    case ID_PAGE_OPEN: OpenItem(item); break;
    case ID_PAGE_EDIT: LaunchTool(item, 0); break;
    case ID_PAGE_VIEW_SOURCE: LaunchTool(item, 1); break;
    case ID_PAGE_RENAME: Rename(item); break;
    case ID_PAGE_SHOW_ON_MAP: ToggleShown(item); break;
    // The command flips the checked state, so the children are hidden when the first child is
    // shown.
    case ID_PAGE_SHOW_CHILDREN: ShowChildren(item, !IsCommandChecked(id)); break;
    case ID_PAGE_MARK_CHANGED:
        SetChanged(item, !page->HasFlag(kPageChanged));
        ScheduleRegenerate();
        break;
    case ID_PAGE_LOCATE: PaneControl()->FlashElement(std::string(page->GetUrl().View())); break;
    case ID_PAGE_PROPERTIES: ShowPageProperties(0); break;
    case ID_PAGE_ISSUES: ShowPageProperties(1); break;
    case ID_MAP_AUTO_REFRESH: m_automatic = true; break;
    case ID_MAP_MANUAL_REFRESH: m_automatic = false; break;
    default: break;
    }
}

// ---- keyboard and mouse --------------------------------------------------------

void CMapTreeView::keyPressEvent(QKeyEvent* event) {
    // Outside the label editor, Space toggles the box, Return and Enter rename, and the menu key
    // opens the context menu near the viewport's top-left corner. Other keys, and all keys while
    // editing, go to Qt.
    if (state() != QAbstractItemView::EditingState) {
        switch (event->key()) {
        case Qt::Key_Space: ToggleShown(currentItem()); return;
        case Qt::Key_Return:
        case Qt::Key_Enter: Rename(currentItem()); return;
        case Qt::Key_Menu:
            ShowContextMenu(currentItem(), viewport()->mapToGlobal(QPoint(5, 5)));
            return;
        default: break;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

void CMapTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click on an item opens it through the run hook instead of expanding it; on empty
    // space Qt handles the click.
    if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) {
        m_commandItem = item;
        if (m_hooks.run)
            m_hooks.run(ID_PAGE_OPEN);
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CMapTreeView::mouseMoveEvent(QMouseEvent* event) {
    QTreeWidget::mouseMoveEvent(event);
    // The status text is cleared while the app is not idle and whenever the pointer is off an
    // item. The root shows the document path.
    std::string text;
    if (g_appState == kAppIdle) {
        const QTreeWidgetItem* item = itemAt(event->position().toPoint());
        if (const CPage* page = PageOf(item))
            text = HoverText(*page);
        else if (item && item == RootItem())
            text = m_doc.GetPathName();
    }
    AppHost().SetStatusText(kPaneMessage, text);
}

void CMapTreeView::contextMenuEvent(QContextMenuEvent* event) {
    // A keyboard request uses the current item and places the menu near the viewport's corner.
    QTreeWidgetItem* item =
        event->reason() == QContextMenuEvent::Mouse ? itemAt(event->pos()) : currentItem();
    const QPoint at = event->reason() == QContextMenuEvent::Mouse
                          ? event->globalPos()
                          : viewport()->mapToGlobal(QPoint(5, 5));
    if (item)
        setCurrentItem(item);
    ShowContextMenu(item, at);
}

void CMapTreeView::ShowContextMenu(QTreeWidgetItem* item, const QPoint& globalPos) {
    // The placeholder gets no menu.
    if (!item || (!PageOf(item) && item != RootItem()))
        return;
    struct Entry {
        unsigned id;
        const char* text;
    };
    // Entries with id 0 are separators. Page items get the page menu and the root gets its own
    // shorter menu.
    static const std::vector<Entry> pageMenu = {
        {ID_PAGE_OPEN, "&Open"},
        {ID_PAGE_EDIT, "&Edit"},
        {ID_PAGE_VIEW_SOURCE, "View &Source"},
        {0, ""},
        {ID_PAGE_NEW, "&New Page..."},
        {0, ""},
        {ID_PAGE_RENAME, "&Rename\tF2"},
        {ID_PAGE_SHOW_ON_MAP, "Show on &Map"},
        {ID_PAGE_SHOW_CHILDREN, "Show &Children on Map"},
        {ID_PAGE_MARK_CHANGED, "Mark &as Changed"},
        {0, ""},
        {ID_PAGE_LOCATE, "&Locate on Map"},
        {ID_PAGE_FIND, "&Find Page.."},
        {0, ""},
        {ID_PAGE_PROPERTIES, "&Properties\tAlt+Enter"},
    };
    static const std::vector<Entry> rootMenu = {
        {ID_PAGE_OPEN, "&Open"},         {ID_MAP_STYLE, "&Style..."},        {0, ""},
        {ID_FIND_PAGE, "&Find Page..."}, {ID_MAP_PROPERTIES, "&Properties"},
    };
    m_commandItem = item;
    QMenu menu(this);
    for (const Entry& entry : PageOf(item) ? pageMenu : rootMenu) {
        if (entry.id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf8(entry.text));
        const unsigned id = entry.id;
        action->setData(id);
        if (id == ID_PAGE_OPEN)
            menu.setDefaultAction(action);
    }
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        const unsigned id = action->data().toUInt();
        // Without an enabled hook every entry is disabled. Entries become checkable only when they
        // are checked.
        action->setEnabled(m_hooks.enabled && m_hooks.enabled(id));
        if (m_hooks.checked && m_hooks.checked(id)) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
    // The chosen entry's id runs through the run hook, as a double click does.
    if (QAction* chosen = menu.exec(globalPos); chosen && m_hooks.run)
        m_hooks.run(chosen->data().toUInt());
}
