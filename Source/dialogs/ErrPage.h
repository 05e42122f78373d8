#pragma once
// The Page Issues tab: the problem list of one page, or of the whole site.
#include "dialogs/PropSheetEx.h"

class CErrList;
class CPage;
class CWeb;

class CErrPage : public CPropPage {
public:
    // The page's problems.
    explicit CErrPage(CPage& page);
    // The problems of every page of web.
    explicit CErrPage(const CWeb& web);

    CErrList* GetList() const { return m_list; }

private:
    CErrPage();

    CErrList* m_list;
};
