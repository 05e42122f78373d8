/*
 * Runs one whole-crawl benchmark. It parses the options, builds a CBenchCrawler with the delay and
 * CA file, and calls Begin on the checks before the crawl when checking is on. It times the crawl
 * by wall clock and process CPU, prints the counts and rates, then the checking figures. Last, it
 * writes the optional issues and listing files, and any failure there turns the exit status to 1.
 */
#include "CrawlBenchRun.h"

#include "BenchCrawl.h"
#include "foundation/Error.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"
#include "site/model/WebListing.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

double CpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    // For example, 2 s and 500000000 ns give 2.5.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

namespace {

// Writes a report file; says on stderr when it cannot.
bool WriteReport(const std::string& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out)
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
    // The stream's state after the write reports success, including a file that could not be
    // opened.
    return static_cast<bool>(out);
}

} // namespace

int CrawlBenchUsage(const char* program, const char* startName, bool checks, bool checkOption) {
    // With checks but no checkOption, only " [--issues FILE]" is appended.
    std::fprintf(stderr, "usage: %s %s [--listing FILE] [--delay MS] [--ca FILE]%s%s\n", program,
                 startName, checkOption ? " [--check]" : "", checks ? " [--issues FILE]" : "");
    return 2;
}

int RunCrawlBench(const char* program, const char* startName, const std::string& start, int argc,
                  char** argv, int first, ICrawlBenchChecks* checks, bool checkOption) {
    std::string listingFile;
    std::string issuesFile;
    std::string caFile;
    int delay = 0;
    // Checking starts on for a run with checks and no --check option, off until --check is seen
    // when checkOption is set, and off when checks is null.
    bool check = checks && !checkOption;
    for (int i = first; i < argc; ++i) {
        // --check is the one option that takes no value, so it is handled before the value test.
        if (checkOption && std::strcmp(argv[i], "--check") == 0) {
            check = true;
            continue;
        }
        // Any other option given as the last argument lacks its value and prints the usage.
        if (i + 1 >= argc)
            return CrawlBenchUsage(program, startName, checks, checkOption);
        if (std::strcmp(argv[i], "--listing") == 0)
            listingFile = argv[++i];
        else if (std::strcmp(argv[i], "--delay") == 0)
            delay = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--ca") == 0)
            caFile = argv[++i];
        else if (checks && std::strcmp(argv[i], "--issues") == 0)
            issuesFile = argv[++i];
        else
            return CrawlBenchUsage(program, startName, checks, checkOption);
    }

    CBenchCrawler crawler(delay, caFile);
    CWeb& web = crawler.Web();
    if (check)
        checks->Begin(crawler.Prefs());
    const auto began = std::chrono::steady_clock::now();
    const double cpuBegan = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    int result = 0;
    try {
        crawler.Crawl(start);
    } catch (const CError& error) {
        std::fprintf(stderr, "crawl ended with an error: %s\n", error.GetReportText().c_str());
        result = 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const double cpuSeconds = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBegan;

    int links = 0;
    const int found = web.CountPagesAndLinks(links);
    // Pages found minus pages never visited. For example, 120 found and 20 not visited give 100
    // collected, and over 4 seconds that is 25 pages per second.
    const int collected = found - web.CountPagesWithStatus(kStatusNotVisited);
    std::printf("start            %s\n", start.c_str());
    std::printf("pages found      %d\n", found);
    std::printf("pages collected  %d\n", collected);
    std::printf("links            %d\n", links);
    std::printf("sites            %zu\n", web.GetSites().size());
    std::printf("elapsed seconds  %.2f\n", seconds);
    // The rates print 0 rather than dividing by zero seconds or zero pages.
    std::printf("pages per second %.1f\n", seconds > 0 ? collected / seconds : 0.0);
    std::printf("seconds per page %.6f\n", collected > 0 ? seconds / collected : 0.0);
    std::printf("processor s/page %.6f\n", collected > 0 ? cpuSeconds / collected : 0.0);
    std::printf("peak resident MB %.1f\n", PeakResidentMegabytes());
    if (check)
        checks->Report(web);
    // The issues file is written whenever checks is given and --issues names a file, even without
    // --check.
    if (checks && !issuesFile.empty() && !WriteReport(issuesFile, checks->FormatIssues(web)))
        result = 1;
    // A listing that cannot be written fails the run even after a successful crawl.
    if (!listingFile.empty() && !WriteReport(listingFile, FormatWebListing(web)))
        result = 1;
    return result;
}
