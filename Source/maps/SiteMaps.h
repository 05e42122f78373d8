#pragma once
// The run's maps: the current map, the temporary map files written for
// display and preview, and the number of the last display copy. One object
// of the program's globals; destroying it cleans up as CleanupSiteMaps does.
#include "foundation/Global.h"

#include <memory>
#include <string>
#include <vector>

class CSiteMap;

class CSiteMaps {
public:
    CSiteMaps() = default;
    ~CSiteMaps();
    CSiteMaps(const CSiteMaps&) = delete;
    CSiteMaps& operator=(const CSiteMaps&) = delete;

    CSiteMap* GetCurrent() const { return m_current.get(); }
    // Makes map current, deleting the previous map unless it is map itself.
    void SetCurrent(std::unique_ptr<CSiteMap> map);

    // A file written for this run only, deleted at cleanup.
    void RegisterTempFile(const std::string& path);
    const std::vector<std::string>& GetTempFiles() const { return m_tempFiles; }

    // The number of the next display copy (the first is 1).
    long NextDisplayNumber() { return ++m_displayCounter; }

    // Deletes the current map and every registered file; failures are
    // ignored.
    void Cleanup();

private:
    std::unique_ptr<CSiteMap> m_current;
    std::vector<std::string> m_tempFiles;
    long m_displayCounter = 0;
};

extern CGlobal<CSiteMaps> g_theSiteMaps;
// The current map; null while there is none. Set only through
// SetCurrentSiteMap.
extern CGlobal<CSiteMap> g_theSiteMap;

// Makes map the current map of g_theSiteMaps (and the model's current map).
void SetCurrentSiteMap(std::unique_ptr<CSiteMap> map);
void RegisterTempFile(const std::string& path);
// At exit: the current map and the registered files are deleted, and the
// map icon lists destroyed.
void CleanupSiteMaps();
