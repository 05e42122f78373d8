#pragma once
// The Options sheet's Domains page: related and additional domains a crawl
// treats as part of the site.
#include "dialogs/PropSheetEx.h"

class CPrefs;
class QCheckBox;
class QPlainTextEdit;

class CSubsitePage final : public CPropPage {
public:
    explicit CSubsitePage(CPrefs& prefs);
    void OnOK() override;

private:
    CPrefs& m_prefs;
    QCheckBox* m_related;
    QPlainTextEdit* m_domains;
};
