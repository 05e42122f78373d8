#pragma once
// The whole-crawl benchmark's run, shared by bench_crawl (an address, folder
// or file) and bench_crawl_served (a folder over a loopback server of its
// own), so that only the program that serves loads the server library.
#include <string>

// Prints the usage, whose start argument is named startName, and returns
// the exit status of a wrong command line.
int CrawlBenchUsage(const char* program, const char* startName);

// Crawls start with the options argv[first..argc) and prints what was found
// and how fast (see CrawlBench.cpp); an unknown option prints the usage.
// Returns the exit status.
int RunCrawlBench(const char* program, const char* startName, const std::string& start, int argc,
                  char** argv, int first);
