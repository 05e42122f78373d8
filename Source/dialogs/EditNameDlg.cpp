/*
 * A dialog with one line edit. The caller fills it with SetName, runs the dialog and then reads
 * GetName, which returns whatever the edit holds, whether or not OK was pressed.
 */
#include "dialogs/EditNameDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CEditNameDlg::CEditNameDlg(QWidget* parent) : CDialogEx(parent), m_name(new QLineEdit(this)) {
    setWindowTitle("Edit Name");
    m_name->setMaxLength(kMaxName);
    // Wide enough for about forty 'x' characters in the edit's font.
    m_name->setMinimumWidth(m_name->fontMetrics().horizontalAdvance('x') * 40);
    auto* label = new QLabel("&Type in a new name here:", this);
    label->setBuddy(m_name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_name);
    layout->addWidget(buttons);
}

void CEditNameDlg::SetName(const std::string& name) {
    m_name->setText(QString::fromStdString(name));
    // Selected so that typing replaces the old name.
    m_name->selectAll();
}

std::string CEditNameDlg::GetName() const { return m_name->text().toStdString(); }
