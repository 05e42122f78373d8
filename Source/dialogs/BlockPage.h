#pragma once
// The Options sheet's Blocks page: blocked links, robots.txt and scripts.
#include "dialogs/PropSheetEx.h"

class CPrefs;
class QCheckBox;
class QPlainTextEdit;

class CBlockPage final : public CPropPage {
public:
    explicit CBlockPage(CPrefs& prefs);
    void OnOK() override;

private:
    CPrefs& m_prefs;
    QPlainTextEdit* m_blocked;
    QCheckBox* m_robots;
    QCheckBox* m_cgi;
};
