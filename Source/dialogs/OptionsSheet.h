#pragma once
// The Options sheet: the application-wide crawl settings on five pages.
#include "dialogs/PropSheetEx.h"

class CPrefs;

class COptionsSheet final : public CPropSheetEx {
public:
    COptionsSheet(CPrefs& prefs, QWidget* parent);
};
