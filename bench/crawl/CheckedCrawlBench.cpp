// bench_crawl with every page checked against the shipped rule set, as the
// setting ParseJavaScript does: prints the checking time per page too, and
// --issues writes one line per issue: page URL, rule id, line, column,
// detail text.
//   bench_crawl_check START [--listing FILE] [--delay MS] [--ca FILE]
//                           [--issues FILE]
#include "BenchCrawl.h"
#include "CrawlBenchChecks.h"
#include "CrawlBenchRun.h"

int main(int argc, char** argv) {
    if (argc < 2)
        return CrawlBenchUsage(argv[0], "START", true);
    CCrawlBenchChecks checks;
    return RunCrawlBench(argv[0], "START", StartUrl(argv[1]), argc, argv, 2, &checks);
}
