/*
 * Shows problem items as a tree and runs page commands on them. SetItems turns ErrListItem trees
 * into QStandardItem rows, and page items carry their CPage pointer under kPageRole.
 * GetSelectedPage reads that pointer back from the current index, and both IsCommandEnabled and
 * RunCommand go through it. A double click or the context menu first makes the clicked row current
 * and then calls RunCommand.
 */
#include "dialogs/ErrList.h"

#include "foundation/BuiltinPictures.h"
#include "shell/DialogEx.h"
#include "shell/MapTreeView.h"
#include "site/download/BrowserControl.h"
#include "site/model/Page.h"

#include <QContextMenuEvent>
#include <QFont>
#include <QMenu>
#include <QPainter>
#include <QStandardItemModel>

namespace {

constexpr int kImageSize = 16;
// This role holds the page pointer as an integer; rows without a page leave it unset.
constexpr int kPageRole = Qt::UserRole + 1;

// Draws the three pictures that are not loaded from resources. Every image other than the
// no-problems check mark gets the sheet, and only the referrer picture adds the arrow.
QPixmap DrawnImage(int image) {
    QPixmap pixmap(kImageSize, kImageSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (image == kErrImageNoProblems) {
        painter.setPen(QPen(QColor(0, 150, 0), 2.5));
        painter.drawPolyline(QPolygonF({{3, 8.5}, {6.5, 12}, {13, 4}}));
        return pixmap;
    }
    // A sheet of paper with a folded corner; a referring page also has an
    // arrow pointing out of it.
    painter.setPen(QColor(80, 80, 80));
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygonF({{3, 1.5}, {10, 1.5}, {13, 4.5}, {13, 14.5}, {3, 14.5}}));
    painter.setPen(QColor(150, 150, 150));
    for (int y = 6; y <= 12; y += 2)
        painter.drawLine(5, y, 11, y);
    if (image == kErrImageReferrer) {
        painter.setPen(QPen(QColor(0, 90, 200), 2));
        painter.drawLine(QPointF(7, 9), QPointF(14, 9));
        painter.drawPolyline(QPolygonF({{11.5, 6.5}, {14, 9}, {11.5, 11.5}}));
    }
    return pixmap;
}

// The strip's pictures: a page, no problems, a referring page, then the
// status placeholders by their icon numbers (3 is the markup-error flag).
std::vector<QIcon> MakeIcons() {
    std::vector<QIcon> icons;
    for (int image = 0; image < kErrImageCount; ++image) {
        // Images below the markup-line number are drawn. The rest come from status bitmaps, scaled
        // to 16 pixels with their proportions kept.
        if (image < kErrImageMarkupLine) {
            icons.emplace_back(DrawnImage(image));
            continue;
        }
        const QImage placeholder = LoadBitmapResource(GetStatusBitmapId(image));
        icons.emplace_back(QPixmap::fromImage(placeholder.scaled(
            kImageSize, kImageSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    return icons;
}

QStandardItem* MakeItem(const ErrListItem& from, const std::vector<QIcon>& icons) {
    auto* item = new QStandardItem(QString::fromStdString(from.text));
    item->setEditable(false);
    // An image number outside the strip leaves the item without an icon.
    if (from.image >= 0 && from.image < int(icons.size()))
        item->setIcon(icons[std::size_t(from.image)]);
    // A null page stores nothing here, so GetSelectedPage yields null for that row.
    if (from.page)
        item->setData(QVariant::fromValue(quintptr(from.page)), kPageRole);
    if (from.group) {
        QFont bold;
        bold.setBold(true);
        item->setFont(bold);
    }
    QList<QStandardItem*> children;
    children.reserve(qsizetype(from.children.size()));
    for (const ErrListItem& child : from.children)
        children.append(MakeItem(child, icons));
    if (!children.isEmpty())
        item->appendRows(children);
    return item;
}

} // namespace

CErrList::CErrList(QWidget* parent)
    : QTreeView(parent), m_model(new QStandardItemModel(this)), m_icons(MakeIcons()) {
    setModel(m_model);
    setHeaderHidden(true);
    setIconSize(QSize(kImageSize, kImageSize));
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void CErrList::FillSite(const CWeb& web) { SetItems(FillSiteProblems(web)); }

void CErrList::FillPage(CPage& page) { SetItems(FillPageProblems(page)); }

void CErrList::SetItems(const std::vector<ErrListItem>& items) {
    // Painting is paused while the old rows are discarded and the new ones are added in one
    // appendRows call.
    setUpdatesEnabled(false);
    m_model->clear();
    QStandardItem* root = m_model->invisibleRootItem();
    QList<QStandardItem*> rows;
    for (const ErrListItem& item : items)
        rows.append(MakeItem(item, m_icons));
    root->appendRows(rows);
    // Top-level model rows match items one to one, so row can index items. Only top-level groups
    // are expanded, not nested ones.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (items[std::size_t(row)].group)
            expand(m_model->index(row, 0));
    setUpdatesEnabled(true);
}

CPage* CErrList::GetSelectedPage() const {
    // An unset role gives zero, which becomes a null pointer.
    return reinterpret_cast<CPage*>(currentIndex().data(kPageRole).value<quintptr>());
}

bool CErrList::IsCommandEnabled(unsigned id) const {
    const CPage* page = GetSelectedPage();
    switch (id) {
    case ID_PAGE_OPEN: return CanOpenProblemPage(page);
    case ID_PAGE_EDIT: return CanRunToolOnProblemPage(page, 0);
    case ID_PAGE_VIEW_SOURCE: return CanRunToolOnProblemPage(page, 1);
    default: return false;
    }
}

void CErrList::RunCommand(unsigned id) {
    // This recheck also guarantees a non-null page before the dereference below.
    if (!IsCommandEnabled(id))
        return;
    CPage& page = *GetSelectedPage();
    // Open loads the page only when the global browser control is a CBrowserControl. Edit runs
    // tool 0 and View Source runs tool 1.
    CDialogEx::RunHandler([id, &page] {
        if (id == ID_PAGE_OPEN) {
            if (auto* control = dynamic_cast<CBrowserControl*>(g_theBrowserControl.Get()))
                control->LoadPage(page, 0);
        } else {
            CMapTreeView::LaunchPageTool(page, id == ID_PAGE_EDIT ? 0 : 1);
        }
    });
}

void CErrList::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // A double click on no row keeps the tree's default behavior.
    if (!index.isValid()) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    // The row is made current so RunCommand acts on it. A group row has no page, so Open stays
    // disabled and nothing happens.
    setCurrentIndex(index);
    RunCommand(ID_PAGE_OPEN);
}

void CErrList::contextMenuEvent(QContextMenuEvent* event) {
    // A menu opened from the keyboard acts on the current row and appears at its centre; a mouse
    // menu acts on the row under the pointer.
    const QModelIndex index =
        event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    QMenu menu(this);
    for (const auto& [id, text] :
         {std::pair{ID_PAGE_OPEN, "&Open"}, std::pair{ID_PAGE_EDIT, "&Edit"},
          std::pair{ID_PAGE_VIEW_SOURCE, "View &Source"}}) {
        QAction* action = menu.addAction(QString::fromUtf8(text));
        // The command id travels in the action's data and comes back through toUInt when the
        // action is chosen.
        action->setData(id);
        action->setEnabled(IsCommandEnabled(id));
        if (id == ID_PAGE_OPEN)
            menu.setDefaultAction(action);
    }
    const QPoint at = event->reason() == QContextMenuEvent::Mouse
                          ? event->globalPos()
                          : viewport()->mapToGlobal(visualRect(index).center());
    if (QAction* chosen = menu.exec(at))
        RunCommand(chosen->data().toUInt());
}
