/*
 * Helpers shared by the whole-run benchmarks: they turn a command-line start into a URL, read the
 * process's peak and current resident memory, and crawl with the real layers. The crawler's
 * constructor sets the page delay and the extra CA file before Control().Init(), in that order.
 * Crawl wraps one Traverse of the web layer in the crawling application state and times it.
 */
#include "BenchCrawl.h"

#include "foundation/AppHost.h"
#include "site/model/Link.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

std::string StartUrl(const std::string& start) {
    if (start.find("://") != std::string::npos)
        return start;
    fs::path path = fs::absolute(start);
    if (fs::is_directory(path))
        path /= "index.htm";
    return "file://" + path.lexically_normal().string();
}

double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux, ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

long long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long size = 0, resident = 0;
    // The second field of statm is the resident page count, multiplied by the page size. An
    // unreadable file leaves both fields at 0.
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

CBenchCrawler::CBenchCrawler(int delayMs, const std::string& caFile) {
    m_layers.prefs.PageDelay = delayMs;
    if (!caFile.empty())
        m_layers.control.SetExtraCaFile(caFile);
    m_layers.control.Init();
}

double CBenchCrawler::Crawl(const std::string& startUrl) {
    // The guard restores the idle state whether Traverse returns or throws.
    struct Crawling {
        Crawling() { g_appState = kAppCrawling; }
        ~Crawling() { g_appState = kAppIdle; }
    } crawling;
    const auto began = std::chrono::steady_clock::now();
    m_layers.web.Traverse(std::make_unique<CLink>(kLinkAnchor, startUrl, nullptr), kModeMainSite,
                          kKindNew);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}
