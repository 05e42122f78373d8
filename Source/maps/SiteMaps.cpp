/*
 * Keeps the run's current map and its temporary files in the g_theSiteMaps object. SetCurrent
 * swaps the owned map and points g_theSiteMap and g_theCurrentMap at it, and Cleanup clears the
 * current map and then deletes every registered file.
 */
#include "maps/SiteMaps.h"

#include "maps/MapIconLists.h"
#include "maps/SiteMap.h"

#include <cstdio>

CGlobal<CSiteMaps> g_theSiteMaps;
CGlobal<CSiteMap> g_theSiteMap;

CSiteMaps::~CSiteMaps() { Cleanup(); }

void CSiteMaps::SetCurrent(std::unique_ptr<CSiteMap> map) {
    // Passing the map that is already current must not delete it, so release drops the second
    // owner and m_current keeps it.
    if (map.get() == m_current.get()) {
        // Already current: owned here once.
        (void)map.release();
        return;
    }
    // The globals are updated only if they pointed at the map being replaced or this is the
    // program's own object; a separate CSiteMaps leaves them alone.
    const bool installed = m_current && g_theSiteMap.Get() == m_current.get();
    m_current = std::move(map);
    if (installed || g_theSiteMaps.Get() == this) {
        g_theSiteMap.Install(m_current.get());
        g_theCurrentMap.Install(m_current.get());
    }
}

void CSiteMaps::RegisterTempFile(const std::string& path) { m_tempFiles.push_back(path); }

void CSiteMaps::Cleanup() {
    // Deletes the current map first and, through SetCurrent, resets the installed globals to null.
    SetCurrent(nullptr);
    // Only the files this run wrote; a failed delete is left to the
    // temporary folder's removal.
    for (const std::string& path : m_tempFiles)
        std::remove(path.c_str());
    m_tempFiles.clear();
}

void SetCurrentSiteMap(std::unique_ptr<CSiteMap> map) { g_theSiteMaps->SetCurrent(std::move(map)); }

void RegisterTempFile(const std::string& path) { g_theSiteMaps->RegisterTempFile(path); }

void CleanupSiteMaps() {
    g_theSiteMaps->Cleanup();
    if (g_mapIconLists)
        g_mapIconLists->FreeMapIconLists();
}
