#include "CrawlBenchRun.h"

#include "BenchCrawl.h"
#include "checking/PageChecker.h"
#include "checking/RuleSet.h"
#include "foundation/Error.h"
#include "site/Page.h"
#include "site/Site.h"
#include "site/Web.h"
#include "site/WebListing.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>

namespace {

double CpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The page checker, timed by the clock and by the processor time of the
// process, which a loaded machine does not inflate (the other threads wait
// while a page is checked).
class TimedChecker : public IPageChecker {
public:
    void Check(CPage& page) override {
        const auto began = std::chrono::steady_clock::now();
        const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        m_checker.Check(page);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        cpuSeconds += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
        ++pages;
    }
    void BeginCrawl() override { m_checker.BeginCrawl(); }

    double seconds = 0;
    double cpuSeconds = 0;
    int pages = 0;

private:
    CPageChecker m_checker;
};

// One line per issue: page URL, rule id, first position, its text.
std::string FormatIssues(const CWeb& web) {
    std::string lines;
    web.ForEachPage([&](CPage& page) {
        for (const CIssue& issue : page.GetIssues()) {
            const CRule* rule = issue.GetRule();
            const auto& positions = issue.GetPositions();
            const CIssue::Position at = positions.empty() ? CIssue::Position{0, 0} : positions[0];
            std::string text = !issue.GetTexts().empty() ? issue.GetTexts()[0]
                               : rule                    ? rule->GetDescription()
                                                         : std::string();
            std::replace(text.begin(), text.end(), '\t', ' ');
            std::replace(text.begin(), text.end(), '\n', ' ');
            lines += std::string(page.GetUrl().View()) + "\t" + (rule ? rule->GetRuleId() : "") +
                     "\t" + std::to_string(at.first) + "\t" + std::to_string(at.second) + "\t" +
                     text + "\n";
        }
    });
    return lines;
}

// Writes a report file; says on stderr when it cannot.
bool WriteReport(const std::string& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out)
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
    return static_cast<bool>(out);
}

} // namespace

int CrawlBenchUsage(const char* program, const char* startName) {
    std::fprintf(stderr,
                 "usage: %s %s [--listing FILE] [--delay MS] [--ca FILE] [--check] "
                 "[--issues FILE]\n",
                 program, startName);
    return 2;
}

int RunCrawlBench(const char* program, const char* startName, const std::string& start, int argc,
                  char** argv, int first) {
    std::string listingFile;
    std::string issuesFile;
    std::string caFile;
    int delay = 0;
    bool check = false;
    for (int i = first; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
            continue;
        }
        if (i + 1 >= argc)
            return CrawlBenchUsage(program, startName);
        if (std::strcmp(argv[i], "--listing") == 0)
            listingFile = argv[++i];
        else if (std::strcmp(argv[i], "--delay") == 0)
            delay = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--ca") == 0)
            caFile = argv[++i];
        else if (std::strcmp(argv[i], "--issues") == 0)
            issuesFile = argv[++i];
        else
            return CrawlBenchUsage(program, startName);
    }

    CBenchCrawler crawler(delay, caFile);
    CWeb& web = crawler.Web();
    CRuleSet rules;
    CGlobalInstall<CRuleSet> installRules(g_theRuleSet, rules);
    // The checker starts the markup parser, which a crawl that checks
    // nothing does not need.
    std::optional<TimedChecker> checker;
    std::optional<CGlobalInstall<IPageChecker>> installChecker;
    if (check) {
        installChecker.emplace(g_thePageChecker, checker.emplace());
        crawler.Prefs().ParseJavaScript = 1;
        rules.Init();
        std::printf("rules            %zu\n", rules.GetRules().size());
    }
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
    const int collected = found - web.CountPagesWithStatus(kStatusNotVisited);
    std::printf("start            %s\n", start.c_str());
    std::printf("pages found      %d\n", found);
    std::printf("pages collected  %d\n", collected);
    std::printf("links            %d\n", links);
    std::printf("sites            %zu\n", web.GetSites().size());
    std::printf("elapsed seconds  %.2f\n", seconds);
    std::printf("pages per second %.1f\n", seconds > 0 ? collected / seconds : 0.0);
    std::printf("seconds per page %.6f\n", collected > 0 ? seconds / collected : 0.0);
    std::printf("processor s/page %.6f\n", collected > 0 ? cpuSeconds / collected : 0.0);
    std::printf("peak resident MB %.1f\n", PeakResidentMegabytes());
    if (check) {
        int issues = 0;
        web.ForEachPage([&](CPage& page) { issues += static_cast<int>(page.GetIssues().size()); });
        std::printf("pages checked    %d\n", checker->pages);
        std::printf("issues           %d\n", issues);
        std::printf("checking seconds %.2f\n", checker->seconds);
        std::printf("check ms / page  %.3f\n",
                    checker->pages > 0 ? 1000.0 * checker->seconds / checker->pages : 0.0);
        std::printf("check processor ms / page %.3f\n",
                    checker->pages > 0 ? 1000.0 * checker->cpuSeconds / checker->pages : 0.0);
    }
    if (!issuesFile.empty() && !WriteReport(issuesFile, FormatIssues(web)))
        result = 1;
    if (!listingFile.empty() && !WriteReport(listingFile, FormatWebListing(web)))
        result = 1;
    return result;
}
