/*
 * Builds the crawling-problems dialog: a warning icon beside an error list that takes all the
 * spare room, over a single OK button. The list is created in the initializer so the row can place
 * it, and it is filled from the site last, once the dialog is laid out and sized.
 */
#include "dialogs/ProbsDlg.h"

#include "dialogs/ErrList.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int kIconSize = 32;
constexpr QSize kInitialSize(560, 360);
} // namespace

CProbsDlg::CProbsDlg(const CWeb& web, QWidget* parent)
    : CDialogEx(parent), m_list(new CErrList(this)) {
    setWindowTitle("Crawling Problems");
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kIconSize));
    // Top alignment keeps the icon level with the list's first line as the row grows taller.
    icon->setAlignment(Qt::AlignTop);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(m_list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(buttons);
    resize(kInitialSize);
    m_list->FillSite(web);
}
