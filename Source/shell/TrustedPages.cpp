/*
 * Decides whether a page URL is one of the program's own local pages by comparing canonical paths.
 * The one-argument IsTrustedPageUrl rebuilds the roots from the preferences and the current site
 * map on every call, so a change of folders or map takes effect at the next check.
 */
#include "shell/TrustedPages.h"

#include "foundation/Prefs.h"
#include "maps/SiteMap.h"
#include "maps/SiteMaps.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace {

QString Canonical(const std::string& path) {
    return path.empty() ? QString() : QFileInfo(QString::fromStdString(path)).canonicalFilePath();
}

} // namespace

bool IsTrustedPageUrl(const QUrl& url, const TrustedRoots& roots) {
    if (!url.isValid() || url.scheme() != "file" || !url.host().isEmpty())
        return false;
    const QString page = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (page.isEmpty())
        return false;
    const bool inFolder =
        std::any_of(roots.folders.begin(), roots.folders.end(), [&page](const std::string& root) {
            const QString folder = Canonical(root);
            // An empty folder is a root that does not exist; without the check it would become "/"
            // and match every page. The slash keeps /h/HelpOld/x.htm out of the root /h/Help.
            return !folder.isEmpty() && page.startsWith(folder + '/');
        });
    return inFolder ||
           std::any_of(roots.files.begin(), roots.files.end(),
                       [&page](const std::string& file) { return Canonical(file) == page; });
}

TrustedRoots CurrentTrustedRoots() {
    TrustedRoots roots;
    if (g_thePrefs) {
        roots.folders.push_back(g_thePrefs->GetHelpFolder());
        const std::string& temp = g_thePrefs->GetTempFolder();
        if (!temp.empty()) {
            roots.folders.push_back(temp + "Zelvaro");
            roots.files.push_back(temp + "tasks.htm");
        }
    }
    if (const CSiteMap* map = g_theSiteMap.Get(); map && !map->GetMapPagePath().empty()) {
        const QString folder =
            QFileInfo(QString::fromStdString(map->GetMapPagePath())).absolutePath();
        // Comparing canonical paths catches a map page lying directly in the temporary folder,
        // whose folder must then not be added as a trusted root.
        const bool isTemp =
            g_thePrefs && Canonical(folder.toStdString()) == Canonical(g_thePrefs->GetTempFolder());
        if (!isTemp)
            roots.folders.push_back(folder.toStdString());
    }
    return roots;
}

bool IsTrustedPageUrl(const QUrl& url) { return IsTrustedPageUrl(url, CurrentTrustedRoots()); }
