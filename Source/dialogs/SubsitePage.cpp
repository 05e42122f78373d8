/*
 * Shows and edits the crawl's domain settings. The page loads them from the preferences through
 * SubsitePageModel and shows them in a checkbox and an unwrapped text field. On OK it builds a new
 * model from the widgets and applies that back to the same preferences.
 */
#include "dialogs/SubsitePage.h"

#include "dialogs/OptionsModels.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CSubsitePage::CSubsitePage(CPrefs& prefs)
    : CPropPage("Domains"), m_prefs(prefs),
      m_related(new QCheckBox("Follow links to &related domains", this)),
      m_domains(new QPlainTextEdit(this)) {
    const SubsitePageModel model = SubsitePageModel::Load(prefs);
    m_related->setChecked(model.relatedDomains);
    m_domains->setPlainText(QString::fromStdString(model.domains));
    m_domains->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* label = new QLabel("Follow links to &additional domains:", this);
    label->setBuddy(m_domains);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_related);
    layout->addWidget(label);
    // The domains field takes the stretch, so it grows with the page.
    layout->addWidget(m_domains, 1);
}

void CSubsitePage::OnOK() {
    SubsitePageModel{m_related->isChecked(), m_domains->toPlainText().toStdString()}.Apply(m_prefs);
}
