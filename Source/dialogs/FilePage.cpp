/*
 * Builds a page's General tab from the FilePageValues that LoadFilePage reads, and keeps the
 * user's edits in m_values. The picture choice is written as soon as the combo changes; the text
 * fields and flags are written only in OnOK. The shell reads the result through GetEdits, and
 * nothing here writes to the page itself.
 */
#include "dialogs/FilePage.h"

#include "site/model/Page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace {

QString ToQt(const std::string& text) { return QString::fromStdString(text); }

QLabel* ReadOnlyText(const std::string& text, QWidget* parent) {
    auto* label = new QLabel(ToQt(text), parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

CFilePage::CFilePage(CPage& page) : CPropPage("General"), m_values(LoadFilePage(page)) {
    auto* form = new QFormLayout(this);
    m_title = new QLineEdit(ToQt(m_values.edits.title), this);
    // The title and the short title are both capped at kMaxTitleLength characters.
    m_title->setMaxLength(int(kMaxTitleLength));
    form->addRow("&Title:", m_title);
    m_shortTitle = new QLineEdit(ToQt(m_values.edits.shortTitle), this);
    m_shortTitle->setMaxLength(int(kMaxTitleLength));
    form->addRow("&Short Title:", m_shortTitle);
    m_url = new QLineEdit(ToQt(m_values.edits.url), this);
    form->addRow("&Full URL:", m_url);
    auto* original = new QLineEdit(ToQt(m_values.originalUrl), this);
    original->setReadOnly(true);
    form->addRow("&Original URL:", original);
    form->addRow("Status:", ReadOnlyText(m_values.status, this));
    form->addRow("Expires:", ReadOnlyText(m_values.expires, this));
    form->addRow("Modified:", ReadOnlyText(m_values.modified, this));
    form->addRow("Child Pages:", ReadOnlyText(std::to_string(m_values.childPages), this));

    m_pictures = new QComboBox(this);
    for (const PagePictureChoice& choice : m_values.pictures.items) {
        m_pictures->addItem(QPixmap::fromImage(choice.image), ToQt(choice.label), choice.picture);
        // This is set once per item, so the last picture's size decides the icon size.
        m_pictures->setIconSize(choice.image.size());
    }
    // The index is set before the signal is connected, so OnPictureChanged does not run here and
    // the loaded picture stays in the edits.
    m_pictures->setCurrentIndex(m_values.pictures.current);
    m_pictureName = new QLabel(m_pictures->currentText(), this);
    form->addRow("Thumbnail:", m_pictures);
    form->addRow("", m_pictureName);
    connect(m_pictures, &QComboBox::currentIndexChanged, this,
            [this](int index) { OnPictureChanged(index); });

    m_shown = new QCheckBox("Show on &Map", this);
    m_shown->setChecked(m_values.edits.shown);
    form->addRow(m_shown);
    m_changed = new QCheckBox("Mark as &Changed", this);
    m_changed->setChecked(m_values.edits.changed);
    form->addRow(m_changed);
}

void CFilePage::OnPictureChanged(int index) {
    // An index of -1, meaning no selection, stores picture -1. It also blanks the name label,
    // since itemText gives an empty string for that index.
    m_values.edits.picture = index >= 0 ? m_pictures->itemData(index).toInt() : -1;
    m_pictureName->setText(m_pictures->itemText(index));
}

// The picture is not read here because OnPictureChanged has already stored it.
void CFilePage::OnOK() {
    m_values.edits.title = m_title->text().toStdString();
    m_values.edits.shortTitle = m_shortTitle->text().toStdString();
    m_values.edits.url = m_url->text().toStdString();
    m_values.edits.shown = m_shown->isChecked();
    m_values.edits.changed = m_changed->isChecked();
}
