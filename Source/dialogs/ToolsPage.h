#pragma once
// The Options sheet's Tools page: the programs that edit a page and show
// its source. A path chosen with Browse is stored at once, so it stays
// even when the sheet is cancelled.
#include "dialogs/PropSheetEx.h"

class CPrefs;
class QPushButton;
class QTableWidget;

class CToolsPage final : public CPropPage {
public:
    explicit CToolsPage(CPrefs& prefs);
    void OnOK() override;

    // Asks for the selected row's program and stores it.
    void Browse();
    QTableWidget* GetList() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillRows();
    void SizeColumns();
    void ShowMenu(const QPoint& at);

    CPrefs& m_prefs;
    QTableWidget* m_list;
    QPushButton* m_browse;
};
