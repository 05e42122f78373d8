#pragma once
// The program's global objects as main() builds them, with their settings
// and run folder under a test's own home, the download layer, and the
// document over the current site map: a test crawls, saves and opens site
// files with the program's own layers.
#include "shell/CurrentDocumentMaps.h"
#include "shell/Globals.h"
#include "shell/MapDoc.h"
#include "site/download/PanelessBrowserControl.h"
#include "support/RecordingAppHost.h"
#include "support/ScopedEnv.h"

#include <filesystem>
#include <string>

class ProgramWorld {
public:
    // Settings under home/config (shared with the program when a test runs
    // it), the run's folder under home/tmp-world.
    explicit ProgramWorld(const std::filesystem::path& home);
    ~ProgramWorld();
    ProgramWorld(const ProgramWorld&) = delete;
    ProgramWorld& operator=(const ProgramWorld&) = delete;

    // A new map of start saved to path; false when the crawl or the save
    // failed.
    bool MakeSiteFile(const std::string& start, const std::string& path);

private:
    static const char* MadeFolder(const std::filesystem::path& folder);
    std::string m_configFolder;
    std::string m_tempFolder;
    ScopedEnv m_config;
    ScopedEnv m_temp;

public:
    RecordingAppHost host;
    CGlobals globals;
    CPanelessBrowserControl browser;
    CCurrentDocumentMaps maps;
    CMapDoc doc{maps, nullptr};

private:
    CGlobalInstall<IBrowserControl> m_installBrowser{g_theBrowserControl, browser};
};

// A small local site: index.htm links a.htm and b.htm; returns the path of
// index.htm.
std::string WriteFixtureSite(const std::filesystem::path& folder);
