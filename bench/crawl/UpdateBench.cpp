// The update of one page with many links, beside the first crawl of it, with
// the crawl's own layers over a local file: for each size, the seconds each
// takes, the update's time per link, and how long a stop a quarter of the
// way through an update takes to end it. The page's links lead past the depth limit,
// so that only the page itself is fetched and parsed.
//
// Run from the release build: build/release/bin/bench_update [links ...]
// (default 5000 20000 100000 200000).
#include "BenchCrawl.h"

#include "foundation/AppHost.h"
#include "harness/TempDir.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Walks start as kind; with stopAfter, the crawl is told to stop that many
// seconds in, and the seconds from the stop to the walk's end are returned.
double Walk(CrawlLayers& layers, const std::string& start, TraverseKind kind,
            double stopAfter = -1) {
    g_appState = kAppCrawling;
    Clock::time_point stoppedAt{};
    std::thread stopper;
    if (stopAfter >= 0)
        stopper = std::thread([&stoppedAt, stopAfter] {
            std::this_thread::sleep_for(std::chrono::duration<double>(stopAfter));
            stoppedAt = Clock::now();
            g_appState = kAppStopping;
        });
    const Clock::time_point began = Clock::now();
    layers.web.Traverse(std::make_unique<CLink>(kLinkAnchor, start, nullptr), kModeMainSite, kind);
    const Clock::time_point ended = Clock::now();
    if (stopper.joinable())
        stopper.join();
    g_appState = kAppIdle;
    const Clock::time_point from = stopAfter >= 0 ? stoppedAt : began;
    return std::chrono::duration<double>(ended - from).count();
}

std::size_t OutLinks(const CWeb& web) {
    const CSite* main = web.GetMainSite();
    return main && main->GetHomePage() ? main->GetHomePage()->GetOutLinks().size() : 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atol(argv[i]));
    if (sizes.empty())
        sizes = {5000, 20000, 100000, 200000};
    std::printf("%8s %8s %9s %9s %9s %8s %9s\n", "links", "kept", "crawl s", "update s", "again s",
                "us/link", "stop s");
    for (const long links : sizes) {
        TempDir folder;
        std::string page = "<html><head><title>Links</title></head><body>\n";
        for (long i = 0; i < links; ++i)
            page += "<a href=\"p" + std::to_string(i) + ".htm\">" + std::to_string(i) + "</a>\n";
        const std::string start = StartUrl(folder.Write("index.htm", page + "</body></html>\n"));
        CBenchCrawler crawler;
        crawler.Prefs().CrawlDepth = 0;
        const double crawl = crawler.Crawl(start);
        const std::size_t kept = OutLinks(crawler.Web());
        // A page beyond the link limit loses its links in one update and
        // finds them again in the next: both are timed.
        const double update = Walk(crawler.Layers(), start, kKindRecheck);
        const double again = Walk(crawler.Layers(), start, kKindRecheck);
        const double stop =
            Walk(crawler.Layers(), start, kKindRecheck, std::max(update, again) / 4);
        std::printf("%8ld %8zu %9.3f %9.3f %9.3f %8.2f %9.3f\n", links, kept, crawl, update, again,
                    std::max(update, again) / double(links) * 1e6, stop);
        std::fflush(stdout);
    }
    return 0;
}
