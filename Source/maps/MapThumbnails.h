#pragma once
// The page pictures of a map: kept in the map's thumbnails folder once the
// map is saved (in the run's until then), referred to from generated pages,
// brought along when the map is saved elsewhere and made ready when a site
// file is opened. A picture's file name comes from its page.
#include <string>

// Whether both folders are one, as the file system resolves them (exactly:
// "Thumbnails" and "thumbnails" are two folders).
bool IsSameFolder(const std::string& a, const std::string& b);

// The file that holds a page's picture: in the map's thumbnails folder when
// the page is kept there, else in the run's.
std::string GetThumbnailPath(const std::string& fileName, bool keptInMapFolder,
                             const std::string& mapThumbnailFolder);

// The reference a generated page makes to a page's picture. An export, and
// a page of a saved map, refer to "thumbnails/" beside the page; a picture
// not kept in the map's folder, and any picture of a temporary copy, by the
// file URL of where it lies.
std::string GetThumbnailHref(const std::string& fileName, bool keptInMapFolder,
                             const std::string& mapThumbnailFolder, int saveFlags);

// Brings the page pictures into the thumbnails folder of the map saved to
// path. An export copies the map's and the run's pictures and leaves the
// map as it is; a save moves the run's pictures in (copying the map's own
// when the folder changes), marks every page as kept there and makes the
// folder the map's. A failure: CWriteError naming the folder.
void CopyThumbnails(int saveFlags, std::string& mapThumbnailFolder, const std::string& path);

// After a site file is opened with the map's thumbnails folder: a missing
// folder is made and given every picture the pages hold; in a folder that
// exists, a page without a picture whose file is there takes it as its
// picture on disk (unless the web was crawled for all sites). A folder that
// cannot be made leaves the pictures in the run's folder.
void PrepareThumbnailFolder(const std::string& mapThumbnailFolder);
