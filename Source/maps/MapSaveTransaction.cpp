#include "maps/MapSaveTransaction.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/PathUtil.h"
#include "foundation/Prefs.h"
#include "maps/MapFiles.h"
#include "maps/MapThumbnails.h"
#include "maps/SiteMap.h"
#include "platform/SystemError.h"
#include "site/model/Page.h"
#include "site/model/Web.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStagingPrefix = ".zelvaro-save-";
// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;

[[noreturn]] void ThrowWriteError(int err, const fs::path& path) {
    throw CWriteError(sys::Win32CodeFromErrno(err), path.string(), ERR_HERE);
}

bool IsSameFile(const fs::path& a, const fs::path& b) {
    struct stat x {};
    struct stat y {};
    return ::lstat(a.c_str(), &x) == 0 && ::lstat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
           x.st_ino == y.st_ino;
}

// A save under way holds its staging folder's lock: the folder opened with
// the lock taken, or -1 when another process holds it.
int LockFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The folder a site file lies in.
fs::path FolderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// Whether the files of a folder (existing or to be made) can be replaced:
// a rename checks at its end what this checks before the first one.
int WritableError(const fs::path& folder) {
    std::error_code error;
    fs::path existing = folder;
    while (!fs::exists(fs::symlink_status(existing, error)) && existing.has_parent_path() &&
           existing != existing.parent_path())
        existing = existing.parent_path();
    if (!fs::is_directory(existing, error))
        return ENOTDIR;
    return ::access(existing.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

// One file of the map folder moved into place, and where the file it
// replaced waits (empty: it replaced none).
struct Moved {
    fs::path target;
    fs::path replaced;
};

// Puts back what the moves replaced, last first.
void UndoMoves(const std::vector<Moved>& moves, const std::vector<fs::path>& madeFolders) {
    for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
        if (!it->replaced.empty())
            ::rename(it->replaced.c_str(), it->target.c_str());
        else
            ::unlink(it->target.c_str());
    }
    for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it)
        ::rmdir(it->c_str());
}

} // namespace

std::string ResolveSiteFileLink(const std::string& path) {
    fs::path resolved = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        std::error_code error;
        if (!fs::is_symlink(resolved, error))
            break;
        const fs::path target = fs::read_symlink(resolved, error);
        if (error)
            break;
        resolved = target.is_absolute() ? target : resolved.parent_path() / target;
    }
    return resolved.string();
}

int RemoveStaleSaveFolders(const std::string& siteFile) {
    const fs::path file = ResolveSiteFileLink(siteFile);
    const fs::path name = file.filename();
    const fs::path mapFolder = fs::path(GetFolderForPath(file.string(), true)).filename();
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(FolderOf(file), error), end; !error && it != end;
         it.increment(error)) {
        const fs::path& folder = it->path();
        struct stat info {};
        if (!folder.filename().string().starts_with(kStagingPrefix) ||
            ::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        // Another site file's, unless killed before it held anything.
        std::error_code probe;
        if (!fs::is_empty(folder, probe) && !fs::exists(fs::symlink_status(folder / name, probe)) &&
            !fs::exists(fs::symlink_status(folder / mapFolder, probe)))
            continue;
        const int lock = LockFolder(folder);
        if (lock < 0)
            continue;
        std::error_code removeError;
        fs::remove_all(folder, removeError);
        ::close(lock);
        if (!removeError)
            ++removed;
    }
    return removed;
}

CMapSaveTransaction::CMapSaveTransaction(CSiteMap& map, const std::string& path)
    : m_map(map), m_finalPath(ResolveSiteFileLink(path)), m_basePath(map.GetBasePath()),
      m_mapPagePath(map.GetMapPagePath()), m_thumbnailsFolder(map.GetThumbnailsFolder()) {
    RemoveStaleSaveFolders(m_finalPath);
    std::string staging = (FolderOf(m_finalPath) / kStagingPrefix).string() + "XXXXXX";
    if (!::mkdtemp(staging.data()))
        ThrowWriteError(errno, m_finalPath);
    m_stagingFolder = staging;
    m_stagingLock = LockFolder(staging);
    m_stagedPath = (fs::path(staging) / fs::path(m_finalPath).filename()).string();
    if (g_theWeb)
        g_theWeb->ForEachPage([this](CPage& page) { m_kept.push_back(page.IsKeptInMapFolder()); });
    std::error_code error;
    if (g_thePrefs)
        for (fs::directory_iterator it(g_thePrefs->GetThumbnailsFolder(), error), end;
             !error && it != end; it.increment(error))
            m_runPictures.push_back(it->path().filename().string());
    SeedThumbnails();
}

CMapSaveTransaction::~CMapSaveTransaction() {
    if (!m_committed)
        Restore();
    std::error_code error;
    fs::remove_all(m_stagingFolder, error);
    if (m_stagingLock >= 0)
        ::close(m_stagingLock);
}

void CMapSaveTransaction::SeedThumbnails() {
    // The map's own pictures are linked rather than copied into the staging
    // folder: a save writes a picture under another name and renames it, so
    // the files in the map folder never change through a link.
    const std::string& current = m_thumbnailsFolder;
    if (current.empty() || !IsSameFolder(current, GetThumbnailFolderForPath(m_finalPath, true)))
        return;
    const fs::path staged = GetThumbnailFolderForPath(m_stagedPath, true);
    std::error_code error;
    fs::create_directories(staged, error);
    for (fs::directory_iterator it(current, error), end; !error && it != end; it.increment(error)) {
        std::error_code fileError;
        if (it->is_symlink(fileError) || !it->is_regular_file(fileError))
            continue;
        if (::link(it->path().c_str(), (staged / it->path().filename()).c_str()) != 0)
            error.assign(errno, std::generic_category());
    }
    if (!error) {
        m_map.SetThumbnailsFolder(staged.string());
        return;
    }
    // The save copies them instead.
    fs::remove_all(staged, error);
}

std::string CMapSaveTransaction::GetFinalName(const std::string& path) const {
    const std::string staging = m_stagingFolder + "/";
    if (!path.starts_with(staging))
        return path;
    return (FolderOf(m_finalPath) / path.substr(staging.size())).string();
}

void CMapSaveTransaction::Commit() {
    const fs::path stagedFolder = GetFolderForPath(m_stagedPath, true);
    const fs::path mapFolder = GetFolderForPath(m_finalPath, true);
    // Every check before the first move: a refusal leaves everything as it was.
    std::vector<fs::path> files;
    std::vector<fs::path> folders{"."};
    std::error_code error;
    for (fs::recursive_directory_iterator it(stagedFolder, error), end; !error && it != end;
         it.increment(error)) {
        const fs::path relative = it->path().lexically_relative(stagedFolder);
        std::error_code kind;
        (it->is_directory(kind) && !it->is_symlink(kind) ? folders : files).push_back(relative);
    }
    if (error)
        ThrowWriteError(error.value(), stagedFolder);
    if (const int err = WritableError(FolderOf(m_finalPath)))
        ThrowWriteError(err, FolderOf(m_finalPath));
    if (fs::exists(fs::symlink_status(mapFolder, error)) && !fs::is_directory(mapFolder, error))
        ThrowWriteError(ENOTDIR, mapFolder);
    for (const fs::path& folder : folders)
        if (const int err = WritableError(mapFolder / folder))
            ThrowWriteError(err, mapFolder / folder);

    // The files the moves replace wait in the staging folder, linked, until
    // the site file is in place.
    const fs::path replacedFolder = fs::path(m_stagingFolder) / "replaced";
    std::vector<Moved> moves;
    std::vector<fs::path> madeFolders;
    const auto fail = [&](int err, const fs::path& path) {
        UndoMoves(moves, madeFolders);
        ThrowWriteError(err, path);
    };
    for (const fs::path& folder : folders) {
        const fs::path target = (mapFolder / folder).lexically_normal();
        if (::mkdir(target.c_str(), 0777) == 0)
            madeFolders.push_back(target);
        else if (errno != EEXIST)
            fail(errno, target);
    }
    for (const fs::path& file : files) {
        const fs::path from = stagedFolder / file;
        const fs::path target = mapFolder / file;
        if (IsSameFile(from, target))
            continue; // a picture linked in unchanged
        Moved moved{target, {}};
        if (fs::exists(fs::symlink_status(target, error))) {
            moved.replaced = replacedFolder / file;
            fs::create_directories(moved.replaced.parent_path(), error);
            if (::link(target.c_str(), moved.replaced.c_str()) != 0)
                fail(errno, target);
        }
        if (::rename(from.c_str(), target.c_str()) != 0)
            fail(errno, target);
        moves.push_back(std::move(moved));
    }
    // The site file keeps its permissions.
    struct stat old {};
    if (::stat(m_finalPath.c_str(), &old) == 0)
        ::chmod(m_stagedPath.c_str(), old.st_mode & 07777);
    if (::rename(m_stagedPath.c_str(), m_finalPath.c_str()) != 0)
        fail(errno, m_finalPath);
    m_committed = true;
    m_map.SetPaths(GetFinalName(m_map.GetBasePath()), GetFinalName(m_map.GetMapPagePath()));
    m_map.SetThumbnailsFolder(GetFinalName(m_map.GetThumbnailsFolder()));
}

void CMapSaveTransaction::Restore() {
    m_map.SetPaths(m_basePath, m_mapPagePath);
    m_map.SetThumbnailsFolder(m_thumbnailsFolder);
    if (g_theWeb) {
        std::size_t index = 0;
        g_theWeb->ForEachPage([&](CPage& page) {
            if (index < m_kept.size())
                page.SetKeptInMapFolder(m_kept[index++]);
        });
    }
    // The run's pictures that the save moved in go back to the run's folder.
    if (!g_thePrefs)
        return;
    const fs::path runFolder = g_thePrefs->GetThumbnailsFolder();
    const fs::path staged = GetThumbnailFolderForPath(m_stagedPath, true);
    for (const std::string& name : m_runPictures) {
        std::error_code error;
        if (!fs::exists(runFolder / name, error) && fs::exists(staged / name, error))
            fs::rename(staged / name, runFolder / name, error);
    }
    g_theLog.Printf(LOG_ERROR, "CMapSaveTransaction: %s not saved\n", m_finalPath.c_str());
}
