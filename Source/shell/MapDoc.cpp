/*
 * Runs the program's document: it builds a map by crawling from an address, updates it, opens and
 * saves site files, and asks whether to save changes before a new map replaces the current one.
 * Build and Update put the application into the crawling state, run a CCrawler over the maps
 * object and leave the modified flag set. Open and save wrap the maps object's Open and Save in
 * busy state and progress, and report failures through Reported. Each SetModifiedFlag call first
 * writes the restart preferences, which RestoreRestartState reads back to reopen the state file
 * and the last address. Free helpers decide which document commands are enabled, propose a Save As
 * name and complete typed addresses.
 */
#include "shell/MapDoc.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "foundation/Progress.h"
#include "foundation/ReportCurrentException.h"
#include "foundation/StringTable.h"
#include "platform/AsciiNoCase.h"
#include "shell/AppStateFunctions.h"
#include "shell/Crawler.h"
#include "shell/DialogEx.h"
#include "shell/FileDialogs.h"
#include "shell/RecentFileList.h"
#include "shell/ShellUi.h"
#include "shell/StatusFrame.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"

#include <malloc.h>

#include <QDir>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace {

constexpr unsigned kIdsUntitled = 61443;
constexpr unsigned kIdsOpening = 40032;
constexpr unsigned kIdsSaving = 40033;
constexpr unsigned kIdsSaveChanges = 61699;
constexpr int kNavigateNoHistory = 2;

// Strips spaces, tabs, carriage returns, newlines, form feeds and vertical tabs from both ends; an
// empty or all-blank view gives an empty string, e.g. " \tMy Site \n" gives "My Site".
std::string Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n\f\v");
    return std::string(text.substr(first, last - first + 1));
}

// The main site's home page, or null.
const CPage* HomePage() {
    const CSite* main = g_theWeb ? g_theWeb->GetMainSite() : nullptr;
    return main ? main->GetHomePage() : nullptr;
}

// Makes the frame re-evaluate command enablement so the toolbar follows the state just set; does
// nothing when there is no frame.
void RefreshToolBar() {
    if (IStatusFrame* frame = StatusFrame())
        frame->UpdateCommandUi();
}

// Runs work; an error is reported with insert as "%1" and logged. False
// when it threw.
template <class Work>
bool Reported(const char* where, const std::string& insert, Work work) {
    try {
        work();
        return true;
    } catch (...) {
        // The callback supplies the message's single insert: a template error names its own file,
        // and any other error gets the caller's insert, which here is the document path.
        ReportCurrentException(ERR_HERE, where, [&](const CError& error) -> MessageInserts {
            const auto* templateError = dynamic_cast<const CTemplateError*>(&error);
            return {templateError ? templateError->GetPath() : insert};
        });
        return false;
    }
}

} // namespace

bool IsDocCommandEnabled(unsigned id, const DocCommandContext& c) {
    const bool idle = c.state == kAppIdle;
    // ruleB needs any traversal mode and ruleC exactly the main-site mode. With a built, idle
    // document and a current map in another mode, Save and Export are enabled but Style and Update
    // are not.
    const bool ruleB = c.built && idle && c.map && c.mode != kModeNone;
    const bool ruleC = c.built && c.map && idle && c.mode == kModeMainSite;
    switch (id) {
    // New only needs the pane to show an address, since Build starts from it when no address is
    // given.
    case ID_FILE_NEW: return idle && c.address;
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_FILE_EXPORT:
    case ID_FILE_PUBLISH:
    case ID_MAP_PROPERTIES: return ruleB;
    case ID_MAP_STYLE:
    case ID_MAP_UPDATE: return ruleC;
    case ID_FIND_PAGE: return c.built && idle;
    case ID_VIEW_SCHEDULE: return idle;
    default: return false;
    }
}

std::string ProposeSaveName(const std::string& documentPath, const std::string& homeTitle) {
    std::string name;
    if (!documentPath.empty()) {
        // The file name keeps its extension here, and the dot removal below strips it again:
        // "/maps/shop.v2.site" becomes "shop.v2" and then "shop.v2.site".
        name = std::filesystem::path(documentPath).filename().string();
    } else {
        // Characters below 32 are dropped before trimming, so tabs and newlines vanish rather than
        // turning into blanks.
        for (const char c : homeTitle)
            if (static_cast<unsigned char>(c) >= 32)
                name += c;
        name = Trim(name);
    }
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    for (char& c : name)
        if (std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos)
            c = ' ';
    // A name that starts with a dot is a hidden file.
    name = Trim(name.substr(std::min(name.size(), name.find_first_not_of(". "))));
    // For a name of only dots and blanks, find_first_not_of gives npos. std::min clamps that to
    // the size, so substr yields an empty name and the untitled resource string is used.
    if (name.empty())
        name = LoadStringResource(kIdsUntitled);
    return name + ".site";
}

CMapDoc::CMapDoc(IDocumentMaps& maps, CRecentFileList* recentFiles)
    : m_maps(maps), m_recentFiles(recentFiles), m_title(LoadStringResource(kIdsUntitled)) {}

// The title is the path's stem, so "/maps/Shop.site" gives "Shop". Unattended runs leave the
// recent file list untouched.
void CMapDoc::SetPathName(const std::string& path) {
    m_path = path;
    // The document is called by its file, opened or saved, as the tree's
    // root and the save question name it.
    m_title = std::filesystem::path(path).stem().string();
    if (m_recentFiles && !IsUnattendedRun())
        m_recentFiles->Add(path);
}

// Snapshots the global app state, the model's traversal mode and the pane address for
// IsDocCommandEnabled. Without a model the mode is kModeNone, which disables the commands that
// need a mode.
DocCommandContext CMapDoc::GetCommandContext() const {
    DocCommandContext context;
    context.state = g_appState;
    context.built = m_built;
    context.map = m_maps.HasCurrentMap();
    context.mode = g_theWeb ? g_theWeb->GetTraverseMode() : kModeNone;
    context.address = !ShellUi().GetCurrentUrl().empty();
    return context;
}

// The app stays in the crawling state for the whole call. EndCrawlState runs after both a normal
// crawl and a caught CError; only CError is caught here.
bool CMapDoc::Build(const std::string* address, CrawlKind kind) {
    SetAppState(kAppCrawling);
    RefreshToolBar();
    SetProgressRange(0, 100);
    SetProgress(0);
    bool ok = false;
    try {
        // SetModifiedFlag writes the restart preferences from the path it still holds; the path
        // and title are reset to untitled only afterwards.
        SetModifiedFlag(false);
        m_path.clear();
        m_title = LoadStringResource(kIdsUntitled);
        std::string start = ShellUi().GetCurrentUrl();
        if (address) {
            // Script addresses are matched case-insensitively and ignored, so "JavaScript:void(0)"
            // falls back to the pane's current address.
            const std::string lower = LowerAscii(*address);
            if (!lower.starts_with("javascript:") && !lower.starts_with("jscript:"))
                start = *address;
        } else if ((IsMapShownInBrowser() || IsViewPageUrl(start)) && m_maps.HasCurrentMap()) {
            if (const CPage* home = HomePage())
                start = std::string(home->GetUrl().View());
        }
        // An empty start skips the crawl, yet the document still ends up built and modified below.
        if (!start.empty())
            ok = CCrawler(start, m_maps).Crawl(kind);
    } catch (const CError&) {
        ReportCurrentException(ERR_HERE, "CMapDoc::Build");
    }
    EndCrawlState();
    // This is set whatever the crawl's outcome, so OnNewDocument and NewMap return true even after
    // a failed crawl; only Build's own return value carries the outcome.
    m_built = true;
    ResetProgress();
    if (g_appState != kAppExiting)
        SetModifiedFlag(true);
    return ok;
}

bool CMapDoc::Update(CrawlKind kind) {
    // Without a current map nothing changes, not even the app state.
    if (!m_maps.HasCurrentMap())
        return false;
    SetAppState(kAppCrawling);
    RefreshToolBar();
    ResetProgress();
    bool ok = false;
    try {
        const CPage* home = HomePage();
        if (home && !home->GetUrl().View().empty())
            ok = CCrawler(std::string(home->GetUrl().View()), m_maps).Crawl(kind);
    } catch (const CError&) {
        // A CError counts as a failed crawl. It is only logged below, not reported.
        ok = false;
    }
    if (!ok)
        g_theLog.Printf(LOG_STARTUP, "Crawl failed\n");
    EndCrawlState();
    ResetProgress();
    // If the crawl left no current map, the document falls back to unbuilt and unmodified, which
    // disables the commands that need a built document.
    if (m_maps.HasCurrentMap()) {
        SetModifiedFlag(true);
    } else {
        SetModifiedFlag(false);
        m_built = false;
    }
    return ok;
}

bool CMapDoc::OnNewDocument() {
    // During startup this succeeds with neither a save question nor a crawl.
    if (g_appState == kAppStarting)
        return true;
    if (!SaveModified())
        return false;
    Build(nullptr, kCrawlNewMap);
    return m_built;
}

bool CMapDoc::NewMap(const std::string& address) {
    if (!SaveModified())
        return false;
    Build(&address, kCrawlNewMap);
    return m_built;
}

bool CMapDoc::OnOpenDocument(const std::string& path) {
    if (g_appState == kAppExiting)
        return false;
    ResetProgress();
    BeginBusyState(true);
    SetProgress(0);
    SetStatusTextRes(kIdsOpening);
    // The tree holds pages of the model the open replaces.
    ShellUi().FillTree(false);
    // SetPathName, the flags and m_built change only after Open returns. A failed open therefore
    // keeps the previous path and title, while the tree is refilled from whatever map remains.
    const bool ok = Reported("CMapDoc::OnOpenDocument", path, [&] {
        m_maps.Open(path);
        SetProgress(100);
        SetPathName(path);
        SetModifiedFlag(false);
        m_built = true;
    });
    // The tree is refilled from the model only when a current map exists; otherwise it shows the
    // placeholder.
    ShellUi().FillTree(m_maps.HasCurrentMap());
    ::malloc_trim(0);
    SetProgress(0);
    EndBusyState();
    ResetProgress();
    return ok;
}

bool CMapDoc::OnSaveDocument(const std::string& path) {
    // Saving without a current map fails at once, with no busy state or progress.
    if (!m_maps.HasCurrentMap())
        return false;
    ResetProgress();
    BeginBusyState(true);
    SetProgress(0);
    SetStatusTextRes(kIdsSaving);
    // The save's CError is reported with the target path. On failure the path, title and modified
    // flag stay as they were.
    const bool ok = Reported("CMapDoc::OnSaveDocument", path, [&] {
        m_maps.Save(path);
        SetProgress(100);
        SetPathName(path);
        SetModifiedFlag(false);
    });
    ::malloc_trim(0);
    SetProgress(0);
    EndBusyState();
    ResetProgress();
    return ok;
}

bool CMapDoc::SaveModified() {
    const bool mode = g_theWeb && g_theWeb->GetTraverseMode() != kModeNone;
    // There is nothing to save when the document is unmodified, has no traversal mode or has no
    // current map, so the call returns true at once.
    if (!m_modified || !mode || !m_maps.HasCurrentMap())
        return true;
    const std::string question =
        FormatMessageInserts(LoadStringResource(kIdsSaveChanges), {m_title});
    switch (ShowMessageBox(MB_YESNOCANCEL | MB_ICONWARNING, question)) {
    // An untitled document goes through Save As. A cancelled dialog or a failed save returns
    // false, so the caller's new-map step is abandoned.
    case IDYES: return m_path.empty() ? SaveAs() : OnSaveDocument(m_path);
    case IDNO: return true;
    default: return false;
    }
}

bool CMapDoc::SaveAs() {
    if (!m_maps.HasCurrentMap())
        return false;
    const CPage* home = HomePage();
    // The proposal comes from the document path, else from the home page's display title.
    const std::string proposal =
        ProposeSaveName(m_path, home ? std::string(home->GetDisplayTitle().View()) : "");
    const std::optional<std::string> chosen =
        ChooseSiteFileToSave(m_owner, proposal, g_thePrefs->DefaultDir.Get());
    if (!chosen)
        return false;
    // The chosen folder becomes the current folder before the save, even if the save then fails.
    g_thePrefs->SaveCurrentDir(*chosen);
    if (!OnSaveDocument(*chosen))
        return false;
    // Shows the saved map page without adding a history entry; this is skipped while exiting.
    if (g_appState != kAppExiting)
        ShellUi().Navigate(m_maps.GetMapPagePath(), kNavigateNoHistory);
    ShellUi().FillTree(true);
    return true;
}

void CMapDoc::SetModifiedFlag(bool modified) {
    // SaveRestartState clears m_modified when a map exists, so the assignment must come after it
    // or the flag would read false.
    SaveRestartState();
    m_modified = modified;
}

void CMapDoc::SaveRestartState() {
    if (!g_thePrefs)
        return;
    CPrefs& prefs = *g_thePrefs;
    // The pane address is stored even without a map. The site and state files are then cleared, so
    // a restart opens nothing.
    prefs.RestartUrl = ShellUi().GetCurrentUrl();
    if (!m_maps.HasCurrentMap()) {
        prefs.RestartSiteFile = std::string();
        prefs.RestartStateFile = std::string();
        return;
    }
    // An untitled document stores an empty site file, which RestoreRestartState takes as the sign
    // to keep it untitled.
    prefs.RestartSiteFile = m_path;
    prefs.RestartStateFile = m_maps.GetSiteFilePath();
    m_modified = false;
}

void CMapDoc::RestoreRestartState() {
    // Requires g_thePrefs. The values are copied first because OnOpenDocument sets the modified
    // flag, which rewrites these same preferences.
    const CPrefs& prefs = *g_thePrefs;
    const std::string url = prefs.RestartUrl;
    const std::string siteFile = prefs.RestartSiteFile;
    const std::string stateFile = prefs.RestartStateFile;
    if (!stateFile.empty()) {
        // OnOpenDocument names the document after the state file. For an untitled one the old
        // title comes back, the path is cleared and the modified flag is set, so the save question
        // will be asked.
        const std::string title = m_title;
        if (OnOpenDocument(stateFile)) {
            if (!siteFile.empty()) {
                SetPathName(siteFile);
            } else {
                SetModifiedFlag(true);
                m_title = title;
                m_path.clear();
            }
        }
    }
    // The restart address is reloaded even when no state file was opened, unless the app is
    // exiting.
    if (!url.empty() && g_appState != kAppExiting)
        ShellUi().Navigate(url, 0);
}

bool CMapDoc::IsMapShownInBrowser() const {
    // The map page path becomes a local-file link URL and the pane address an anchor link URL, so
    // both are compared in the form CLink gives them.
    const std::string page = m_maps.GetMapPagePath();
    if (!m_maps.HasCurrentMap() || page.empty())
        return false;
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(page, error);
    if (error)
        return false;
    std::string map(CLink(kLinkLocalFile, full.string(), nullptr).GetUrl().View());
    const std::string shown(CLink(kLinkAnchor, ShellUi().GetCurrentUrl(), nullptr).GetUrl().View());
    const std::string extension = g_thePrefs->MapExtension.Get();
    // Every occurrence of MapExtension is removed from the map URL. With extension ".htm", a map
    // URL ending "/site/map.htm" becomes ".../site/map", which a shown ".../site/map.htm#top"
    // still contains under the case-insensitive search.
    for (std::size_t at; !extension.empty() && (at = map.find(extension)) != std::string::npos;)
        map.erase(at, extension.size());
    return !map.empty() && FindNoCase(shown, map) != std::string::npos;
}

std::string CompleteAddress(const std::string& typed) {
    // Surrounding blanks are dropped. Blank input gives an empty string, which NavigateToAddress
    // ignores.
    const QString text = QString::fromStdString(typed).trimmed();
    if (text.isEmpty())
        return {};
    // A bare "example.com" would otherwise be a relative address.
    const QUrl url = QUrl::fromUserInput(text, QDir::currentPath());
    // Relative paths resolve against the working directory. An invalid result returns the text
    // exactly as typed, untrimmed.
    return url.isValid() ? url.toString().toStdString() : typed;
}

void CMapDoc::NavigateToAddress() {
    IShellUi& ui = ShellUi();
    // An unedited address bar leaves the pane as it is.
    if (!ui.IsAddressEdited())
        return;
    if (const std::string address = CompleteAddress(ui.GetAddressText()); !address.empty())
        ui.Navigate(address, 0);
}
