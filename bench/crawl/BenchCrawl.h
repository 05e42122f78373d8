#pragma once
// What the whole-run benchmarks share: the start address as typed, a crawl
// with the program's real layers and no window, and the process's memory.
#include "foundation/Global.h"
#include "foundation/Prefs.h"
#include "site/PageParser.h"
#include "site/PanelessBrowserControl.h"
#include "site/Web.h"

#include <string>

// An address stays as it is; a path becomes a file URL (a folder: its
// index.htm).
std::string StartUrl(const std::string& start);

double PeakResidentMegabytes();
// Resident memory now, in bytes.
long long ResidentBytes();

// Settings that are not written back, a web, the download layer and the
// link parser, installed as the program's for the object's lifetime.
class CBenchCrawler {
public:
    explicit CBenchCrawler(int delayMs = 0, const std::string& caFile = {});
    ~CBenchCrawler();
    CBenchCrawler(const CBenchCrawler&) = delete;
    CBenchCrawler& operator=(const CBenchCrawler&) = delete;

    CPrefs& Prefs() { return m_prefs; }
    CWeb& Web() { return m_web; }

    // Crawls the main site from startUrl as a new map; the crawl's error
    // passes on. Returns the seconds it took.
    double Crawl(const std::string& startUrl);

private:
    CPrefs m_prefs;
    CGlobalInstall<CPrefs> m_installPrefs{g_thePrefs, m_prefs};
    CWeb m_web;
    CGlobalInstall<CWeb> m_installWeb{g_theWeb, m_web};
    CPanelessBrowserControl m_control;
    CGlobalInstall<IBrowserControl> m_installControl{g_theBrowserControl, m_control};
    CPageParser m_parser;
    CGlobalInstall<IPageParser> m_installParser{g_thePageParser, m_parser};
};
