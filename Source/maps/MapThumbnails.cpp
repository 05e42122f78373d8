#include "maps/MapThumbnails.h"

#include "foundation/Error.h"
#include "foundation/FolderUtil.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "maps/MapFiles.h"
#include "maps/MapSaveFlags.h"
#include "platform/SystemError.h"
#include "platform/Url.h"
#include "site/model/Page.h"
#include "site/model/Web.h"

#include <filesystem>
#include <string>
#include <unordered_set>

namespace fs = std::filesystem;

namespace {

constexpr const char* kRelativeFolder = "thumbnails/";

// Copies (or moves) every file of source into target; a source that does
// not exist brings nothing.
void BringFiles(const std::string& target, const std::string& source, bool move) {
    std::error_code error;
    if (source.empty() || !fs::exists(source, error))
        return;
    if (const uint32_t code = CopyFolderFiles(target, source, move))
        throw CWriteError(code, target, ERR_HERE);
}

void MarkEveryPageKept(bool kept) {
    g_theWeb->ForEachPage([kept](CPage& page) { page.SetKeptInMapFolder(kept); });
}

// The pictures a site file brought beyond the held limit leave memory now
// that their files are in place (those whose file could not be written stay).
void ReleaseBeyondLimit(CWeb& web) {
    if (web.GetHeldPictureCount() > CWeb::kMaxHeldPictures)
        web.ReleaseBitmaps();
}

} // namespace

bool IsSameFolder(const std::string& a, const std::string& b) {
    std::error_code error;
    const fs::path x = fs::weakly_canonical(fs::path(a) / "", error);
    const fs::path y = fs::weakly_canonical(fs::path(b) / "", error);
    return !error && x == y;
}

std::string GetThumbnailPath(const std::string& fileName, bool keptInMapFolder,
                             const std::string& mapThumbnailFolder) {
    return (keptInMapFolder ? mapThumbnailFolder : g_thePrefs->GetThumbnailsFolder()) + fileName;
}

std::string GetThumbnailHref(const std::string& fileName, bool keptInMapFolder,
                             const std::string& mapThumbnailFolder, int saveFlags) {
    // An export carries its own copies, which outlive the run's folder.
    if ((saveFlags & kSaveExport) != 0 || (keptInMapFolder && (saveFlags & kSaveTemporary) == 0))
        return kRelativeFolder + fileName;
    return url::makeFileUrl(GetThumbnailPath(fileName, keptInMapFolder, mapThumbnailFolder));
}

void CopyThumbnails(int saveFlags, std::string& mapThumbnailFolder, const std::string& path) {
    const std::string target = GetThumbnailFolderForPath(path, (saveFlags & kSaveFolderForm) != 0);
    std::error_code error;
    fs::create_directories(target, error);
    if (error)
        throw CWriteError(sys::Win32CodeFromErrno(error.value()), target, ERR_HERE);
    const std::string& runFolder = g_thePrefs->GetThumbnailsFolder();
    if ((saveFlags & kSaveExport) != 0) {
        BringFiles(target, mapThumbnailFolder, false);
        BringFiles(target, runFolder, false);
        return;
    }
    // A sub-map never comes here: it is saved without copying pictures.
    if (!mapThumbnailFolder.empty() && !IsSameFolder(mapThumbnailFolder, target))
        BringFiles(target, mapThumbnailFolder, false);
    BringFiles(target, runFolder, true);
    MarkEveryPageKept(true);
    mapThumbnailFolder = target;
}

void PrepareThumbnailFolder(const std::string& mapThumbnailFolder) {
    CWeb& web = *g_theWeb;
    std::error_code error;
    if (fs::exists(mapThumbnailFolder, error)) {
        MarkEveryPageKept(true);
        if (web.GetTraverseMode() == kModeAllSites)
            return;
        web.ForEachPage([&](CPage& page) {
            std::error_code missing;
            const bool onDisk = fs::exists(mapThumbnailFolder + page.GetPictureFileName(), missing);
            if (!web.HasPicture(page) && onDisk)
                page.SetPicture({}, PicState::OnDisk);
            // A picture read from the site file whose file is gone is written
            // again, so that it can leave memory.
            else if (page.GetPicState() == PicState::Held && !onDisk)
                web.SaveThumbnail(page, mapThumbnailFolder);
        });
        ReleaseBeyondLimit(web);
        return;
    }
    fs::create_directories(mapThumbnailFolder, error);
    if (error)
        g_theLog.Printf(LOG_ERROR, "PrepareThumbnailFolder: cannot make %s errno=%d\n",
                        mapThumbnailFolder.c_str(), error.value());
    const bool kept = !error;
    const std::string& folder = kept ? mapThumbnailFolder : g_thePrefs->GetThumbnailsFolder();
    // Placeholders and document-type pictures are shared by many pages:
    // each file is written once.
    std::unordered_set<std::string> written;
    web.ForEachPage([&](CPage& page) {
        std::string name = web.GetThumbnailFileName(page, false);
        if (!written.contains(name) && web.SaveThumbnail(page, folder))
            written.insert(std::move(name));
        page.SetKeptInMapFolder(kept);
    });
    ReleaseBeyondLimit(web);
}
