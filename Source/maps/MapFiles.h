#pragma once
// Where a map's files lie: its page beside the site file or in a folder
// named after it, sub-map pages and the what's-new icon named after the map
// page, and the thumbnails folder that holds the page pictures.
#include <string>
#include <string_view>

inline constexpr std::string_view kSiteFileExtension = ".site";

// The folder of path, without its final "/" ("." for a bare name); with
// withName the folder named after the file instead: the file name without
// its extension, "#" and "%" made "_" (they would end or escape a URL).
std::string GetFolderForPath(const std::string& path, bool withName);

// GetFolderForPath followed by "/thumbnails/".
std::string GetThumbnailFolderForPath(const std::string& path, bool withName);

struct MapPaths {
    std::string basePath;    // the site file
    std::string mapPagePath; // the map's main page
};

// The paths of a map saved to path: the map page takes the MapExtension
// setting, or is "map.htm" in the folder named after the file (folderForm),
// which is made here. A folder that cannot be made: CWriteError naming it.
MapPaths SetMapPaths(const std::string& path, bool folderForm);

// The root map's page with number appended to its name (-1: none) and the
// MapExtension setting; its folder only withFolder.
std::string GetSubMapPagePath(const std::string& rootMapPagePath, int number, bool withFolder);

// The map page's name followed by "-new.png"; its folder only withFolder.
std::string GetNewIconPath(const std::string& mapPagePath, bool withFolder);

// Takes a file to delete at exit (RegisterTempFile of the run's maps).
using TempFileRegistrar = void (*)(const std::string& path);

// A file a temporary copy wrote: handed to registrar unless it lies in the
// run's temporary folder, which goes as a whole.
void RegisterTempFileOutsideTemp(const std::string& path, TempFileRegistrar registrar);
