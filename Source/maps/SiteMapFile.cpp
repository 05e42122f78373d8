// Saving and opening site files.
#include "maps/SiteMap.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/Progress.h"
#include "maps/MapFiles.h"
#include "maps/MapSaveFlags.h"
#include "maps/MapThumbnails.h"
#include "maps/SiteMaps.h"
#include "platform/HeapTrim.h"
#include "site/model/Web.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

namespace {

constexpr uint32_t kCreator = FourCC("QORB");
constexpr uint32_t kFileType = FourCC("Site");

// Codes below the program's own message ids are system codes, which the
// report turns into "Unable to save/open the file" naming the file.
bool IsSystemCode(uint32_t code) { return code != 0 && code < ERR_NEED_IE5; }

// Reports (done, total) into the current progress sub-range.
std::function<void(uint32_t, uint32_t)> SubRangeProgress() {
    return [last = -1](uint32_t done, uint32_t total) mutable {
        const int percent = total ? int(uint64_t(done) * 100 / total) : 100;
        if (percent != last) {
            last = percent;
            SetProgress(percent);
        }
    };
}

} // namespace

void CSiteMap::SaveSiteFile(const std::string& path) {
    CObjOStream out(kCreator, kFileType);
    out.SetProgressCallback(SubRangeProgress());
    // The stream writes a "SIT" file beside path and renames it over path
    // only when complete; any failure removes it.
    out.Open(path, CountObjects());
    out.WriteObject(this);
    out.Close();
}

void CSiteMap::Save(const std::string& path, int flags, int /*depth*/) {
    const std::string target = path.empty() ? m_basePath : path;
    try {
        if (flags & kSaveSiteFile) {
            SetProgressRange(0, 30);
            try {
                SaveSiteFile(target);
                if (flags & kSaveTemporary)
                    RegisterTempFile(target);
            } catch (const CError& e) {
                // A display copy goes on without its site file, and no part
                // of one is left behind.
                if (!(flags & kSaveTemporary))
                    throw;
                g_theLog.Printf(LOG_ERROR, "CSiteMap::Save site file skipped err=%u\n",
                                e.GetCode());
            }
        }
        MapPaths paths = SetMapPaths(target, (flags & kSaveFolderForm) != 0);
        SetPaths(std::move(paths.basePath), std::move(paths.mapPagePath));
        if ((flags & kSaveCopyPictures) && !(flags & kSaveTemporary))
            CopyThumbnails(flags, m_thumbnailsFolder, target);
    } catch (const CWriteError&) {
        g_theLog.Printf(LOG_ERROR, "CSiteMap::Save failed\n");
        throw;
    } catch (const CError& e) {
        g_theLog.Printf(LOG_ERROR, "CSiteMap::Save failed errCode=%u\n", e.GetCode());
        if (!IsSystemCode(e.GetCode()))
            throw;
        throw CWriteError(e.GetCode(), target, ERR_HERE);
    }
}

CSiteMap* CSiteMap::Open(const std::string& path) {
    try {
        SetProgressRange(0, 40);
        SiteFile file;
        {
            CObjIStream in(kCreator, kFileType);
            in.SetProgressCallback(SubRangeProgress());
            in.Open(path);
            file = ReadSiteFile(in);
        }
        std::unique_ptr<CSiteMap>& map = file.map;
        // From here on the model is the file's; should the rest fail, the
        // previous model comes back with the previous map, which refers to it.
        CWeb previous;
        previous.TakeModelFrom(*g_theWeb);
        g_theWeb->TakeModelFrom(*file.web);
        try {
            SetProgressRange(40, 70);
            MapPaths paths = SetMapPaths(path, true);
            map->SetPaths(std::move(paths.basePath), std::move(paths.mapPagePath));
            map->SetThumbnailsFolder(GetThumbnailFolderForPath(path, true));
            PrepareThumbnailFolder(map->GetThumbnailsFolder());
            map->Create();
        } catch (...) {
            g_theWeb->TakeModelFrom(previous);
            throw;
        }
        CSiteMap* opened = map.get();
        SetCurrentSiteMap(std::move(map));
        // The reader's buffers and the previous model are gone: their memory
        // goes back to the system rather than staying with the process.
        previous.Clear();
        sys::TrimHeap();
        return opened;
    } catch (const CReadError&) {
        throw;
    } catch (const CWriteError&) {
        throw;
    } catch (const CError& e) {
        g_theLog.Printf(LOG_ERROR, "CSiteMap::Open failed err=%u\n", e.GetCode());
        if (e.GetCode() == 0 || e.GetCode() == ERR_NO_MEMORY)
            throw;
        throw CReadError(e.GetCode(), path, ERR_HERE);
    }
}
