// One whole crawl with the program's real layers and no window: the download
// layer, the HTML link parser and robots.txt, the walk and the collection.
// Prints what was found and how fast; --listing writes one line per page.
//   bench_crawl START [--listing FILE] [--delay MS] [--ca FILE]
// START is an http or https address, or a local folder (its index.htm) or
// file. The server-load delay is 0 unless --delay gives one.
// bench_crawl_check crawls the same, checking every page; bench_crawl_served
// crawls a folder over HTTP instead.
#include "BenchCrawl.h"
#include "CrawlBenchRun.h"

int main(int argc, char** argv) {
    if (argc < 2)
        return CrawlBenchUsage(argv[0], "START");
    return RunCrawlBench(argv[0], "START", StartUrl(argv[1]), argc, argv, 2);
}
