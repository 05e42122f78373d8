#pragma once
// The property sheets: tabs of pages with OK and Cancel, no Apply. OK asks
// every page to check its controls first; a page that refuses is shown and
// the sheet stays open. Only then does every page write its values.
#include "shell/DialogEx.h"

#include <vector>

class QTabWidget;

class CPropPage : public QWidget {
public:
    // title: the tab's text.
    explicit CPropPage(const QString& title);

    const QString& GetTitle() const { return m_title; }
    // Checks the controls and reports what is wrong; false keeps the sheet
    // open on this page.
    virtual bool OnKillActive() { return true; }
    // Writes the page's values; called only once every page has agreed.
    virtual void OnOK() {}

private:
    QString m_title;
};

class CPropSheetEx : public CDialogEx {
public:
    CPropSheetEx(const QString& caption, QWidget* parent);

    // The sheet owns the page.
    void AddPage(CPropPage* page);
    // The page shown first, clamped to the last page.
    void SetActivePage(int index);
    int GetActiveIndex() const;
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropPage* GetPage(int index) const { return m_pages.at(static_cast<std::size_t>(index)); }

    void accept() override;

private:
    QTabWidget* m_tabs;
    std::vector<CPropPage*> m_pages;
};
