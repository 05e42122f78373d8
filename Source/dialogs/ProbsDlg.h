#pragma once
// Shown after a crawl that met problems: every problem page of the site.
#include "shell/DialogEx.h"

class CErrList;
class CWeb;

class CProbsDlg : public CDialogEx {
public:
    explicit CProbsDlg(const CWeb& web, QWidget* parent = nullptr);

    CErrList* GetList() const { return m_list; }

private:
    CErrList* m_list;
};
