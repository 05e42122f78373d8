#pragma once
// The Options sheet's Links page: which kinds of links a crawl follows.
#include "dialogs/PropSheetEx.h"

class CPrefs;
class QCheckBox;

class CLinksPage final : public CPropPage {
public:
    explicit CLinksPage(CPrefs& prefs);
    void OnOK() override;

private:
    CPrefs& m_prefs;
    QCheckBox* m_imageMaps;
    QCheckBox* m_javaParams;
    QCheckBox* m_javaScript;
    QCheckBox* m_upward;
};
