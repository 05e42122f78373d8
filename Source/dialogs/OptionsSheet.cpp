/*
 * Opens the Options sheet under a title string resource, with its block, links, subsite, tools and
 * robots pages, all built over the same preferences.
 */
#include "dialogs/OptionsSheet.h"

#include "dialogs/BlockPage.h"
#include "dialogs/LinksPage.h"
#include "dialogs/RobotsPage.h"
#include "dialogs/SubsitePage.h"
#include "dialogs/ToolsPage.h"
#include "foundation/StringTable.h"

namespace {

constexpr unsigned kIdsOptions = 40016;

} // namespace

COptionsSheet::COptionsSheet(CPrefs& prefs, QWidget* parent)
    : CPropSheetEx(LoadStringResource(kIdsOptions), parent) {
    AddPage(new CBlockPage(prefs));
    AddPage(new CLinksPage(prefs));
    AddPage(new CSubsitePage(prefs));
    AddPage(new CToolsPage(prefs));
    AddPage(new CRobotsPage(prefs));
}
