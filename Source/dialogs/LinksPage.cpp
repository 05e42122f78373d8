/*
 * Shows the Options sheet's Links settings as four check boxes. The constructor copies a
 * LinksPageModel loaded from the preferences into them, and OnOK builds a new model from them and
 * applies it back.
 */
#include "dialogs/LinksPage.h"

#include "dialogs/OptionsModels.h"

#include <QCheckBox>
#include <QVBoxLayout>

CLinksPage::CLinksPage(CPrefs& prefs)
    : CPropPage("Links"), m_prefs(prefs),
      m_imageMaps(new QCheckBox("&Client-side image maps", this)),
      m_javaParams(new QCheckBox("&Java parameters", this)),
      m_javaScript(new QCheckBox("&JavaScript", this)),
      m_upward(new QCheckBox("&Upward Links", this)) {
    const LinksPageModel model = LinksPageModel::Load(prefs);
    m_imageMaps->setChecked(model.imageMaps);
    m_javaParams->setChecked(model.javaParams);
    m_javaScript->setChecked(model.javaScript);
    m_upward->setChecked(model.upwardLinks);
    auto* layout = new QVBoxLayout(this);
    for (QCheckBox* box : {m_imageMaps, m_javaParams, m_javaScript, m_upward})
        layout->addWidget(box);
    // The stretch keeps the boxes packed at the top.
    layout->addStretch(1);
}

void CLinksPage::OnOK() {
    // The values must follow the model's member order: image maps, Java parameters, JavaScript,
    // upward links.
    LinksPageModel{m_imageMaps->isChecked(), m_javaParams->isChecked(), m_javaScript->isChecked(),
                   m_upward->isChecked()}
        .Apply(m_prefs);
}
