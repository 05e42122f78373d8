/*
 * Deletes a page's downloaded body for http pages only: a body held in memory is just released,
 * and a file is removed only when it lies inside the temporary folder.
 */
#include "foundation/Prefs.h"
#include "site/download/IBrowserControl.h"
#include "site/model/Link.h"
#include "site/model/Page.h"

#include <filesystem>
#include <string>

void DeleteBodyFile(IBrowserControl& browser, const CPage& page) {
    const CLink* own = page.GetOwnLink();
    if (!own || own->GetScheme() != kSchemeHttp || !g_thePrefs)
        return;
    // A body held in memory never had a file.
    if (browser.ReleasePageBody(page))
        return;
    const std::string file = browser.GetPageFileName(page);
    const std::string& temp = g_thePrefs->GetTempFolder();
    // A plain prefix test on the name; an empty temp folder would match every name, so nothing is
    // removed then.
    if (temp.empty() || file.compare(0, temp.size(), temp) != 0)
        return;
    std::error_code error;
    std::filesystem::remove(file, error);
}
