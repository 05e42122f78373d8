/*
 * Shows and saves the Options sheet's Blocks settings. The constructor loads a BlockPageModel from
 * the preferences into the text box and the two check boxes. OnOK builds a fresh model from the
 * controls and applies it to the same CPrefs, so nothing reaches the preferences before OK.
 */
#include "dialogs/BlockPage.h"

#include "dialogs/OptionsModels.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CBlockPage::CBlockPage(CPrefs& prefs)
    : CPropPage("Blocks"), m_prefs(prefs), m_blocked(new QPlainTextEdit(this)),
      m_robots(new QCheckBox("Obey &robots.txt", this)),
      m_cgi(new QCheckBox("Ignore &CGI scripts", this)) {
    const BlockPageModel model = BlockPageModel::Load(prefs);
    auto* label = new QLabel("&Blocked Links:", this);
    label->setBuddy(m_blocked);
    m_blocked->setPlainText(QString::fromStdString(model.blocked));
    // With wrapping off, a long blocked link stays on one visual line.
    m_blocked->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_robots->setChecked(model.obeyRobots);
    m_cgi->setChecked(model.ignoreCgi);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    // Stretch factor 1 gives the text box all the spare height.
    layout->addWidget(m_blocked, 1);
    layout->addWidget(m_robots);
    layout->addWidget(m_cgi);
}

void CBlockPage::OnOK() {
    BlockPageModel{m_blocked->toPlainText().toStdString(), m_robots->isChecked(),
                   m_cgi->isChecked()}
        .Apply(m_prefs);
}
