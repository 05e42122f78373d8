/*
 * Searches the structure tree and shows the page it finds. The search text lives in a
 * function-local static, so each new dialog starts with the last text. Find stores the current
 * text there before searching. It then either reports a miss with a warning or shows the found
 * page's address and title in the two labels.
 */
#include "dialogs/FindPageDialog.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "shell/MapTreeView.h"
#include "site/model/Link.h"
#include "site/model/Page.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The text searched for last, offered again for the rest of the run.
std::string& SearchText() {
    // Created on first use and kept until the program ends.
    static std::string text;
    return text;
}

} // namespace

CFindPageDialog::CFindPageDialog(CMapTreeView& tree, QWidget* parent)
    : CDialogEx(parent), m_tree(tree), m_text(new QLineEdit(this)), m_address(new QLabel(this)),
      m_title(new QLabel(this)) {
    setWindowTitle("Find Page");
    m_text->setText(QString::fromStdString(SearchText()));
    m_text->selectAll();
    for (QLabel* label : {m_address, m_title}) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The 360-pixel minimum gives long addresses room.
        label->setMinimumWidth(360);
    }
    auto* next = new QPushButton("&Next", this);
    auto* prev = new QPushButton("&Prev", this);
    // Pressing Enter runs Next.
    next->setDefault(true);
    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    buttons->addButton(next, QDialogButtonBox::ActionRole);
    buttons->addButton(prev, QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    connect(next, &QPushButton::clicked, this, [this] { Find(true); });
    connect(prev, &QPushButton::clicked, this, [this] { Find(false); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_text, 0, 0);
    layout->addWidget(m_address, 1, 0);
    layout->addWidget(m_title, 2, 0);
    layout->addWidget(buttons, 0, 1, 3, 1);
}

void CFindPageDialog::Find(bool forward) {
    // The text is stored even when empty, so clearing the box is also remembered before the early
    // return.
    SearchText() = m_text->text().toStdString();
    if (SearchText().empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CPage* page = m_tree.FindPage(SearchText(), forward);
    // The cursor is restored before the warning, so the message box does not show the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!page) {
        CWarning(ERR_NO_MATCH, ERR_HERE).Report(MB_OK);
        return;
    }
    const CLink* link = page->GetOwnLink();
    // A page without its own link shows an empty address.
    const std::string address = link ? std::string(link->GetUrl().View()) : std::string();
    const std::string title(page->GetTitle().View());
    m_address->setText(QString::fromStdString(address));
    // A title equal to the address is not repeated, nor is an earlier
    // page's title left beside this address.
    m_title->setText(title != address ? QString::fromStdString(title) : QString());
}
