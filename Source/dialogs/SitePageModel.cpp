/*
 * Collects what the General tab shows: the file's folder and size from disk, the document title,
 * the main site's home page link and the web's page count.
 */
#include "dialogs/SitePageModel.h"

#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"

#include <cstdint>
#include <filesystem>

SitePageValues LoadSitePage(const std::string& path, const std::string& title, const CWeb& web) {
    SitePageValues values;
    values.location = "Not saved yet.";
    std::uintmax_t size = 0;
    if (!path.empty()) {
        // The folder of the file; a file at the top of the tree shows whole.
        const std::size_t slash = path.rfind('/');
        // slash > 2 keeps short paths whole: "/a.site" (slash 0) shows as is, while "/home/m.site"
        // (slash 5) shows "/home".
        values.location = slash != std::string::npos && slash > 2 ? path.substr(0, slash) : path;
        std::error_code error;
        size = std::filesystem::file_size(path, error);
        // A file that cannot be read shows as 0 bytes.
        if (error)
            size = 0;
    }
    values.title = title;
    const CSite* main = web.GetMainSite();
    // With no main site, no home page or no own link, homePage stays empty.
    if (const CPage* home = main ? main->GetHomePage() : nullptr; home && home->GetOwnLink())
        values.homePage = home->GetOwnLink()->GetHref().View();
    values.size = std::to_string(size) + " bytes";
    values.totalPages = unsigned(web.CountPages());
    return values;
}
