/*
 * Builds the paths of a map's files from the path it is saved to. The paths are the site file, the
 * main page beside it or in a folder named after it, and numbered sub-map pages, the what's-new
 * icon and the thumbnails folder. It also decides whether a temporary file needs registering for
 * deletion.
 */
#include "maps/MapFiles.h"

#include "foundation/Error.h"
#include "foundation/PathUtil.h"
#include "foundation/Prefs.h"
#include "platform/SystemError.h"

#include <algorithm>
#include <filesystem>

namespace {

// The file name without its extension (a leading dot starts none).
std::string Stem(const std::string& path) { return GetFileNameOfPath(ReplaceExtension(path, "")); }

std::string FolderPart(const std::string& path, bool withFolder) {
    return withFolder ? GetFolderOfPath(path) : std::string();
}

} // namespace

std::string GetFolderForPath(const std::string& path, bool withName) {
    std::string folder = GetFolderOfPath(path);
    // A bare name gets "./", so the result without withName is ".".
    if (folder.empty())
        folder = "./";
    if (!withName)
        return folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
    std::string name = Stem(path);
    // For example, "a/b#1.site" with withName gives "a/b_1".
    std::replace(name.begin(), name.end(), '#', '_');
    std::replace(name.begin(), name.end(), '%', '_');
    return folder + name;
}

std::string GetThumbnailFolderForPath(const std::string& path, bool withName) {
    return GetFolderForPath(path, withName) + "/thumbnails/";
}

MapPaths SetMapPaths(const std::string& path, bool folderForm) {
    MapPaths paths{ReplaceExtension(path, kSiteFileExtension), {}};
    if (!folderForm) {
        paths.mapPagePath = ReplaceExtension(path, g_thePrefs->MapExtension.Get());
        return paths;
    }
    const std::string folder = GetFolderForPath(path, true);
    std::error_code error;
    // An existing folder is not an error; only a failure to make it throws.
    std::filesystem::create_directories(folder, error);
    if (error)
        throw CWriteError(sys::Win32CodeFromErrno(error.value()), folder, ERR_HERE);
    paths.mapPagePath = folder + "/map.htm";
    return paths;
}

std::string GetSubMapPagePath(const std::string& rootMapPagePath, int number, bool withFolder) {
    std::string name = Stem(rootMapPagePath);
    // -1 keeps the root's own name. For example, root "map.htm" with number 3 gives "map3"
    // followed by the MapExtension setting.
    if (number != -1)
        name += std::to_string(number);
    // A stand-in extension, so that a dot inside the name stays in it.
    return ReplaceExtension(FolderPart(rootMapPagePath, withFolder) + name + ".x",
                            g_thePrefs->MapExtension.Get());
}

std::string GetNewIconPath(const std::string& mapPagePath, bool withFolder) {
    return FolderPart(mapPagePath, withFolder) + Stem(mapPagePath) + "-new.png";
}

void RegisterTempFileOutsideTemp(const std::string& path, TempFileRegistrar registrar) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file = fs::weakly_canonical(path, error);
    fs::path temp = fs::weakly_canonical(g_thePrefs->GetTempFolder(), error);
    // A trailing separator leaves no file name, so the folder itself is taken before comparing.
    if (!temp.has_filename())
        temp = temp.parent_path();
    const fs::path relative = file.lexically_relative(temp);
    // Returns early only when the canonical path lies inside the temp folder. A relative path
    // starting with ".." lies outside it and is registered.
    if (!error && !temp.empty() && !relative.empty() && *relative.begin() != "..")
        return;
    registrar(path);
}
