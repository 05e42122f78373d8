/*
 * Builds the property sheets and the problems dialog on demand as modal dialogs that return only
 * after they close. The two property sheets return at once in an unattended run, and the site
 * sheet and the problems dialog also need the global web to exist.
 */
#include "dialogs/PropertyDialogs.h"

#include "dialogs/ErrPage.h"
#include "dialogs/FilePage.h"
#include "dialogs/ProbsDlg.h"
#include "dialogs/PropSheetEx.h"
#include "dialogs/SitePage.h"
#include "foundation/AppHost.h"
#include "foundation/StringTable.h"
#include "site/model/Page.h"
#include "site/model/Web.h"

namespace {
constexpr unsigned kIdsPageProperties = 40010;
constexpr unsigned kIdsSiteProperties = 40017;
} // namespace

void CPropertyDialogs::ShowSiteProperties(const std::string& path, const std::string& title,
                                          int tab, QWidget* owner) {
    if (IsUnattendedRun() || !g_theWeb)
        return;
    CPropSheetEx sheet(LoadStringResource(kIdsSiteProperties), owner);
    // The sheet takes ownership of each page; both site pages read the same global web.
    sheet.AddPage(new CSitePage(LoadSitePage(path, title, *g_theWeb)));
    sheet.AddPage(new CErrPage(*g_theWeb));
    sheet.SetActivePage(tab);
    sheet.DoModal();
}

std::optional<PageEdits> CPropertyDialogs::ShowPageProperties(CPage& page, int tab,
                                                              QWidget* owner) {
    if (IsUnattendedRun())
        return std::nullopt;
    CPropSheetEx sheet(LoadStringResource(kIdsPageProperties), owner);
    auto* general = new CFilePage(page);
    sheet.AddPage(general);
    // A page that was not collected gets no error tab, so a tab index past the general page is
    // clamped back to it by SetActivePage.
    if (page.GetStatus() != kStatusNotCollected)
        sheet.AddPage(new CErrPage(page));
    sheet.SetActivePage(tab);
    // Cancel gives nothing; on OK the general page's edits are returned for the caller to apply,
    // and that value is built before the sheet and its pages are destroyed.
    if (sheet.DoModal() != IDOK)
        return std::nullopt;
    return general->GetEdits();
}

void CPropertyDialogs::ShowProblems(QWidget* owner) {
    if (g_theWeb)
        RunDialog<CProbsDlg>(*g_theWeb, owner);
}
