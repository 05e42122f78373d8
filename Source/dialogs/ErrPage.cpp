/*
 * Each public constructor delegates to the private one, which lays out the problem list, and then
 * fills it from one page or a whole web.
 */
#include "dialogs/ErrPage.h"

#include "dialogs/ErrList.h"

#include <QVBoxLayout>

CErrPage::CErrPage() : CPropPage("Page Issues"), m_list(new CErrList(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
}

CErrPage::CErrPage(CPage& page) : CErrPage() { m_list->FillPage(page); }

CErrPage::CErrPage(const CWeb& web) : CErrPage() { m_list->FillSite(web); }
