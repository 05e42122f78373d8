// The copies of a map shown in the browser pane: numbered display copies
// and the preview, in the "Zelvaro" folder of the run's temporary folder.
#include "maps/SiteMap.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Prefs.h"
#include "maps/MapSaveFlags.h"
#include "maps/MapWorkers.h"
#include "maps/SiteMaps.h"
#include "platform/SystemError.h"
#include "platform/Url.h"
#include "site/download/IBrowserControl.h"
#include "site/model/Web.h"

#include <filesystem>

namespace {

// Pages beyond which a display copy asked to may leave out the site file.
constexpr int kLargeWebPages = 100;
constexpr int kDisplayFlags = kSavePages | kSavePictures | 0x4 | kSaveSiteFile | kSaveFolderForm |
                              kSaveCopyPictures | 0x40 | kSaveTemporary;
constexpr int kPreviewFlags = kSavePages | kSaveTemporary | kSavePreview;
constexpr int kShowFlags = 0x200;

// "<run's temporary folder>Zelvaro", made when missing.
std::string DisplayFolder() {
    const std::string folder = g_thePrefs->GetTempFolder() + "Zelvaro";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw CWriteError(sys::Win32CodeFromErrno(error.value()), folder, ERR_HERE);
    return folder;
}

// A missing or broken template is told once; the command then ends quietly.
template <class Work>
void ReportingTemplateErrors(const CMapStyle* style, Work work) {
    try {
        work();
    } catch (const CTemplateError& e) {
        const std::string path = style ? style->GetTemplatePath() : e.GetPath();
        e.Report(MB_ICONERROR, {path});
        throw CSilentError(ERR_HERE);
    }
}

} // namespace

void CSiteMap::Display(int flags, bool onWorker) {
    ReportingTemplateErrors(GetStyle(), [&] {
        const std::string folder = DisplayFolder();
        const long number = g_theSiteMaps->NextDisplayNumber();
        const std::string basePath = folder + "/Map" + std::to_string(number) + ".site";

        // A drawn map prints whole unless the user chooses a part.
        CPageSetup& setup = GetPageSetup();
        setup.printArea = gfx::Rect{};
        if (CanScalePrint() == 1) {
            const QSize size = GetImageSize();
            setup.printArea = gfx::Rect{0, 0, size.width(), size.height()};
        }

        int saveFlags = kDisplayFlags;
        if ((flags & kDisplayLargeWebNoSiteFile) && g_theWeb->GetPageCount() > kLargeWebPages)
            saveFlags &= ~kSaveSiteFile;
        if (flags & kDisplayUnseen)
            saveFlags &= ~(kSaveSiteFile | kSavePictures);
        if (onWorker)
            CMapSaveThread(basePath, *this, saveFlags).RunThread(CWorkerThread::kNoTimeout);
        else
            Save(basePath, saveFlags, 0);
    });
    ShowInBrowser(kShowFlags);
}

std::string CSiteMap::Preview() {
    ReportingTemplateErrors(GetStyle(), [&] {
        Save(DisplayFolder() + "/TmpPreview" + g_thePrefs->MapExtension.Get(), kPreviewFlags, 0);
    });
    return m_mapPagePath;
}

bool CSiteMap::ShowInBrowser(int loadFlags) const {
    std::error_code error;
    if (m_mapPagePath.empty() || !std::filesystem::is_regular_file(m_mapPagePath, error))
        return false;
    if (g_theBrowserControl) {
        const std::string absolute = std::filesystem::absolute(m_mapPagePath, error).string();
        g_theBrowserControl->LoadUrl(url::makeFileUrl(error ? m_mapPagePath : absolute), loadFlags);
    }
    return true;
}
