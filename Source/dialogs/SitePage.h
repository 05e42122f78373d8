#pragma once
// The map's General tab: where its file lies, its title, home page, file
// size and page count. Nothing on it can be changed.
#include "dialogs/PropSheetEx.h"
#include "dialogs/SitePageModel.h"

class CSitePage : public CPropPage {
public:
    explicit CSitePage(const SitePageValues& values);
};
