#pragma once
// What the map benchmarks share besides the crawl: the map layers the
// program installs at start-up (map icons, page pictures, map kinds,
// persistent classes, the site maps) around one run, and the timing.
#include "BenchCrawl.h"

#include <chrono>
#include <functional>

using BenchClock = std::chrono::steady_clock;

double SecondsSince(BenchClock::time_point began);

// Runs body on a crawler with the map layers installed and returns 0; a
// failing step is reported on stderr as "program: text" and gives 1.
int RunWithMapLayers(const char* program, const std::function<void(CBenchCrawler&)>& body);

// Crawls start (an address or a local folder or file) and prints the start
// address and the crawl's seconds.
void CrawlStart(CBenchCrawler& crawler, const std::string& start);
