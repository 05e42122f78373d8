/*
 * Builds the program's global objects for one test, with XDG_CONFIG_HOME and TMPDIR pointed at
 * folders under the test's home. The download layer is then initialised, the page delay is zeroed
 * and the app state is made idle. MakeSiteFile crawls a new map through the document and saves it,
 * and WriteFixtureSite lays out a three-page local site for that crawl.
 */
#include "support/ProgramWorld.h"

#include "foundation/AppHost.h"

#include <fstream>

namespace fs = std::filesystem;

const char* ProgramWorld::MadeFolder(const fs::path& folder) {
    fs::create_directories(folder);
    return folder.c_str();
}

// The folder strings are declared before the ScopedEnv members, so they are already built when
// MadeFolder creates the folders and hands their paths to ScopedEnv.
ProgramWorld::ProgramWorld(const fs::path& home)
    : m_configFolder((home / "config").string()), m_tempFolder((home / "tmp-world").string()),
      m_config("XDG_CONFIG_HOME", MadeFolder(m_configFolder)),
      m_temp("TMPDIR", MadeFolder(m_tempFolder)), globals({"zelvaro"}) {
    browser.Init();
    // No pause between page fetches, so crawls in tests run at full speed.
    globals.Prefs().PageDelay = 0;
    g_appState = kAppIdle;
}

ProgramWorld::~ProgramWorld() { g_appState = kAppIdle; }

bool ProgramWorld::MakeSiteFile(const std::string& start, const std::string& path) {
    // The save is attempted only when the crawl succeeded, because && stops at the first false.
    return doc.Build(&start, kCrawlNewMap) && doc.OnSaveDocument(path);
}

// index.htm links a.htm and b.htm, a.htm links b.htm, and b.htm links back to index.htm, so a
// crawl from index.htm reaches all three pages.
std::string WriteFixtureSite(const fs::path& folder) {
    fs::create_directories(folder);
    const auto write = [&folder](const char* name, const char* text) {
        std::ofstream(folder / name) << text;
    };
    write("index.htm", "<html><head><title>Home</title></head><body>"
                       "<a href=\"a.htm\">A</a> <a href=\"b.htm\">B</a></body></html>");
    write("a.htm",
          "<html><head><title>A</title></head><body><a href=\"b.htm\">B</a></body></html>");
    write("b.htm", "<html><head><title>B</title></head><body><a href=\"index.htm\">Home</a>"
                   "</body></html>");
    return (folder / "index.htm").string();
}
