#pragma once
// The document's save of a site file and its map folder as one step, as far
// as anyone looking at the files can tell: the map is saved into a staging
// folder beside the site file (".zelvaro-save-XXXXXX"), and its files are
// moved into place, the site file last, only once all of them are written.
// A save that fails or is abandoned leaves the old site file and the old map
// folder as they were. A link named as the site file is followed: the file
// it names is saved, beside itself, and the link stays.
#include <cstdint>
#include <string>
#include <vector>

class CSiteMap;

// path with the links of its last part followed: the file a save replaces.
std::string ResolveSiteFileLink(const std::string& path);

// Removes the staging folders of saves of siteFile that no save holds any
// more (the save was killed); returns how many it removed.
int RemoveStaleSaveFolders(const std::string& siteFile);

class CMapSaveTransaction {
public:
    // Makes the staging folder for a save of map to path (stale ones of the
    // same site file go first). Failure: CWriteError naming the folder.
    CMapSaveTransaction(CSiteMap& map, const std::string& path);
    // Not committed: the map gets back its paths, its thumbnails folder, the
    // pages' pictures and their places. The staging folder goes in any case.
    ~CMapSaveTransaction();
    CMapSaveTransaction(const CMapSaveTransaction&) = delete;
    CMapSaveTransaction& operator=(const CMapSaveTransaction&) = delete;

    // Where the map is saved (with the document's flags) before Commit.
    const std::string& GetStagedPath() const { return m_stagedPath; }
    // Moves the map folder's files into place, then the site file; the map's
    // paths become the real ones. Failure: CWriteError naming what could not
    // be moved, and the files are as they were.
    void Commit();
    // A path in the staging folder as it will be named once in place; any
    // other path as it is.
    std::string GetFinalName(const std::string& path) const;

private:
    void SeedThumbnails();
    void Restore();

    CSiteMap& m_map;
    std::string m_finalPath;
    std::string m_stagingFolder;
    std::string m_stagedPath;
    int m_stagingLock = -1;
    bool m_committed = false;
    // What Restore gives back.
    std::string m_basePath;
    std::string m_mapPagePath;
    std::string m_thumbnailsFolder;
    std::vector<bool> m_kept;
    std::vector<std::string> m_runPictures;
};
