#pragma once
// What the whole-run benchmarks share: the start address as typed, a crawl
// with the program's real layers and no window, and the process's memory.
#include "harness/CrawlLayers.h"

#include <string>

// An address stays as it is; a path becomes a file URL (a folder: its
// index.htm).
std::string StartUrl(const std::string& start);

double PeakResidentMegabytes();
// Resident memory now, in bytes.
long long ResidentBytes();

// The crawl layers with the given server-load delay, the download layer
// trusting caFile too (when given) and ready.
class CBenchCrawler {
public:
    explicit CBenchCrawler(int delayMs = 0, const std::string& caFile = {});

    CPrefs& Prefs() { return m_layers.prefs; }
    CWeb& Web() { return m_layers.web; }
    CPanelessBrowserControl& Control() { return m_layers.control; }
    CrawlLayers& Layers() { return m_layers; }

    // Crawls the main site from startUrl as a new map; the crawl's error
    // passes on. Returns the seconds it took.
    double Crawl(const std::string& startUrl);

private:
    CrawlLayers m_layers;
};
