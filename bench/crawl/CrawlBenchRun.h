#pragma once
// The whole-crawl benchmark's run, shared by bench_crawl (an address, folder
// or file), bench_crawl_check (the same, checking every page) and
// bench_crawl_served (a folder over a loopback server of its own), so that
// only the programs that need them load the server library and the markup
// parser.
#include <ctime>
#include <string>

class CPrefs;
class CWeb;

// What a run that checks its pages adds to it (CrawlBenchChecks.h).
class ICrawlBenchChecks {
public:
    virtual ~ICrawlBenchChecks() = default;
    // Before the crawl: checking on, with the rule set and checker installed.
    virtual void Begin(CPrefs& prefs) = 0;
    // After it: the checking figures, on standard output.
    virtual void Report(CWeb& web) = 0;
    // One line per issue: page URL, rule id, first position, its text.
    virtual std::string FormatIssues(const CWeb& web) const = 0;
};

// Seconds of the given clock.
double CpuSeconds(clockid_t clock);

// Prints the usage, whose start argument is named startName, and returns
// the exit status of a wrong command line; --issues (and --check, where
// checkOption) only for a run that checks.
int CrawlBenchUsage(const char* program, const char* startName, bool checks = false,
                    bool checkOption = false);

// Crawls start with the options argv[first..argc) and prints what was found
// and how fast (see CrawlBench.cpp); an unknown option prints the usage.
// With checks the run checks its pages, always or, with checkOption, when
// --check is given. Returns the exit status.
int RunCrawlBench(const char* program, const char* startName, const std::string& start, int argc,
                  char** argv, int first, ICrawlBenchChecks* checks = nullptr,
                  bool checkOption = false);
