/*
 * Implements the tabbed sheet: each added page becomes both a tab and an entry in m_pages, in the
 * same order, so a vector index is also a tab index. OK is routed to accept, which checks the
 * pages one by one and writes them only when all of them agree.
 */
#include "dialogs/PropSheetEx.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

CPropPage::CPropPage(const QString& title) : m_title(title) {}

CPropSheetEx::CPropSheetEx(const QString& caption, QWidget* parent)
    : CDialogEx(parent), m_tabs(new QTabWidget(this)) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPropSheetEx::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CPropSheetEx::AddPage(CPropPage* page) {
    m_pages.push_back(page);
    m_tabs->addTab(page, page->GetTitle());
}

void CPropSheetEx::SetActivePage(int index) {
    // With no pages there is no index to clamp to; otherwise out-of-range values are pulled in,
    // e.g. index 7 on three pages shows page 2 and -1 shows page 0.
    if (!m_pages.empty())
        m_tabs->setCurrentIndex(std::clamp(index, 0, GetPageCount() - 1));
}

int CPropSheetEx::GetActiveIndex() const { return m_tabs->currentIndex(); }

void CPropSheetEx::accept() {
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        // Each page is made current before it checks itself, so a refusal leaves the failing page
        // in view.
        m_tabs->setCurrentIndex(static_cast<int>(i));
        if (!m_pages[i]->OnKillActive())
            return;
    }
    for (CPropPage* page : m_pages)
        page->OnOK();
    CDialogEx::accept();
}
