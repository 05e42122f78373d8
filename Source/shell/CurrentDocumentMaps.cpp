#include "shell/CurrentDocumentMaps.h"

#include "foundation/Error.h"
#include "foundation/Prefs.h"
#include "foundation/Progress.h"
#include "maps/MapFactories.h"
#include "maps/MapSaveTransaction.h"
#include "maps/MapStyle.h"
#include "maps/MapWorkers.h"
#include "maps/SiteMap.h"
#include "maps/SiteMaps.h"
#include "shell/DialogEx.h"
#include "shell/StopSignals.h"

namespace {

// The map files of a crawl: the numbered display copy, with its site file.
constexpr int kDisplayAfterCrawl = 0x100000;

// An unattended run saves the map it makes, and no window shows the copy.
int DisplayAfterCrawlFlags() {
    return IsUnattendedRun() ? kDisplayAfterCrawl | CSiteMap::kDisplayUnseen : kDisplayAfterCrawl;
}

// A copy of the settings' default style, else a new style of its number.
std::unique_ptr<CMapStyle> DefaultStyle() {
    if (const auto* style = dynamic_cast<const CMapStyle*>(g_thePrefs->GetCurrentStyle()))
        return style->Clone();
    return CreateMapStyle(g_thePrefs->DefaultStyle);
}

} // namespace

CCurrentDocumentMaps::CCurrentDocumentMaps() = default;
CCurrentDocumentMaps::~CCurrentDocumentMaps() = default;

bool CCurrentDocumentMaps::HasCurrentMap() const { return g_theSiteMap.Get() != nullptr; }

bool CCurrentDocumentMaps::PrepareMap(CrawlKind kind) {
    DiscardPreparedMap();
    const CSiteMap* current = g_theSiteMap.Get();
    if (kind == kCrawlNewMap)
        m_style = DefaultStyle();
    else if (current)
        m_style = current->GetStyle()->Clone();
    if (kind == kCrawlUpdate && current)
        m_thumbnailsFolder = current->GetThumbnailsFolder();
    // A walk that builds a new model frees the pages the current map
    // points at: the map goes first.
    if (kind != kCrawlUpdate && current)
        SetCurrentSiteMap(nullptr);
    return m_style != nullptr;
}

void CCurrentDocumentMaps::MakePreparedMap() {
    std::unique_ptr<CSiteMap> map = CreateSiteMap(std::move(m_style));
    map->Create();
    if (!m_thumbnailsFolder.empty())
        map->SetThumbnailsFolder(m_thumbnailsFolder);
    map->Display(DisplayAfterCrawlFlags(), true);
    SetCurrentSiteMap(std::move(map));
    m_thumbnailsFolder.clear();
}

void CCurrentDocumentMaps::DiscardPreparedMap() {
    m_style.reset();
    m_thumbnailsFolder.clear();
}

void CCurrentDocumentMaps::Regenerate() {
    const CSiteMap* current = g_theSiteMap.Get();
    if (!current || !current->GetStyle())
        return;
    std::unique_ptr<CSiteMap> map = CreateSiteMap(current->GetStyle()->Clone());
    map->Create();
    map->TakePageSetup(*current);
    SetProgressRange(50, 100);
    map->SetThumbnailsFolder(current->GetThumbnailsFolder());
    map->Display(CSiteMap::kDisplayLargeWebNoSiteFile, true);
    SetCurrentSiteMap(std::move(map));
}

void CCurrentDocumentMaps::ShowInBrowser(int loadFlags) {
    if (const CSiteMap* map = g_theSiteMap.Get())
        map->ShowInBrowser(loadFlags);
}

void CCurrentDocumentMaps::Open(const std::string& path) {
    CSiteMap* map = OpenSiteMapInThread(ResolveSiteFileLink(path));
    // The map's pages beside the file may be gone: a new display copy,
    // unless no window will show it (an unattended run draws the map anew
    // after its crawl).
    if (map && !map->ShowInBrowser(0) && !IsUnattendedRun())
        map->Display(CSiteMap::kDisplayLargeWebNoSiteFile, true);
}

void CCurrentDocumentMaps::Save(const std::string& path) {
    CSiteMap* map = g_theSiteMap.Get();
    if (!map)
        throw CMsgError(ERR_INTERNAL, "There is no map to save to " + path + ".\r\n", ERR_HERE);
    if (!map->GetPageSetup().printArea)
        map->Display(CSiteMap::kDisplayLargeWebNoSiteFile, true);
    CMapSaveTransaction save(*map, path);
    try {
        SaveSiteMapInThread(save.GetStagedPath(), *map);
    } catch (const CWriteError& error) {
        throw CWriteError(error.GetCode(), save.GetFinalName(error.GetFileName()), ERR_HERE);
    }
    // The run ends without saving, whatever step the signal found.
    if (CStopSignals::Received() != 0)
        throw CSilentError(ERR_HERE);
    save.Commit();
}

std::string CCurrentDocumentMaps::GetMapPagePath() const {
    const CSiteMap* map = g_theSiteMap.Get();
    return map ? map->GetMapPagePath() : std::string();
}

std::string CCurrentDocumentMaps::GetSiteFilePath() const {
    const CSiteMap* map = g_theSiteMap.Get();
    return map ? map->GetBasePath() : std::string();
}
