/*
 * Downloads a page again unless it is a local file, and accepts 200 or a redirection. It then
 * starts the tool on the page's local file, which is first written out from memory if the body is
 * held there.
 */
#include "site/download/PageTool.h"

#include "foundation/Error.h"
#include "foundation/ToolLauncher.h"
#include "site/download/IBrowserControl.h"
#include "site/model/Link.h"
#include "site/model/Page.h"

void LaunchTool(CPage& page, const std::string& toolPath) {
    const CLink* own = page.GetOwnLink();
    if (!own || own->GetScheme() != kSchemeFile) {
        const int status = g_theBrowserControl->DownloadPage(page, 0).status;
        // 304 lies inside 300–399 but is excluded: 302 passes, while 304 and 404 throw.
        const bool redirected = status >= 300 && status <= 399 && status != kStatusNotModified;
        if (status != kStatusOk && !redirected)
            throw CFileNotFoundError(ERR_HERE);
    }
    StartTool(toolPath, g_theBrowserControl->WritePageFile(page));
}
