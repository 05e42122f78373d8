/*
 * Builds the about box as one centred column on a white background: the logo from the graphics
 * folder when it loads, the product title in bold, a one-line description, and an OK button that
 * accepts the dialog.
 */
#include "shell/AboutDlg.h"

#include "foundation/Prefs.h"
#include "foundation/ProductInfo.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// Six dialog units of margin, at the usual four pixels a unit.
constexpr int kMargin = 6 * 4 / 2;

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CDialogEx(parent) {
    setWindowTitle("About _PRODUCT_");
    setObjectName("AboutBox");
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    // A missing or unreadable file gives a null pixmap, and the box then has no picture row.
    const QPixmap logo(QString::fromStdString(g_thePrefs->GetGraphicsFolder() + "Logo.bmp"));
    if (!logo.isNull()) {
        auto* picture = new QLabel(this);
        picture->setPixmap(logo);
        layout->addWidget(picture, 0, Qt::AlignCenter);
    }
    auto* title = new QLabel(QString::fromStdString(GetProductTitle()), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title, 0, Qt::AlignCenter);
    layout->addWidget(new QLabel("Maps and checks web sites.", this), 0, Qt::AlignCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Fixes the dialog at its layout's size, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
