// One whole crawl with the program's real layers and no window: the download
// layer, the HTML link parser and robots.txt, the walk and the collection.
// Prints what was found and how fast; --listing writes one line per page.
//   bench_crawl START [--listing FILE] [--delay MS] [--ca FILE] [--serve]
// START is an http or https address, or a local folder (its index.htm) or
// file. The server-load delay is 0 unless --delay gives one. --serve crawls
// the folder START over HTTP from an in-process loopback server, so that
// HTTP figures need no outside server (whose own latency would be measured).
#include "BenchCrawl.h"
#include "foundation/Error.h"
#include "site/Page.h"
#include "site/Site.h"
#include "site/Web.h"
#include "site/WebListing.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s START [--listing FILE] [--delay MS] [--ca FILE] [--serve]\n",
                 program);
    return 2;
}

// Every file of the folder at its path, read when asked for, so that the
// server holds no page in memory; the folder's address answers as its index.
void ServeFolder(LoopbackServer& server, const fs::path& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        const std::string path = "/" + fs::relative(entry.path(), folder).generic_string();
        const std::string extension = entry.path().extension().string();
        const std::string type = extension == ".htm" || extension == ".html" ? "text/html"
                                 : extension == ".txt"                       ? "text/plain"
                                                       : "application/octet-stream";
        auto reply = [file = entry.path(), type](const LoopbackRequest&) {
            LoopbackReply answer;
            answer.contentType = type;
            answer.body = ReadFileBytes(file);
            return answer;
        };
        server.On(path, reply);
        if (path == "/index.htm")
            server.On("/", reply);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage(argv[0]);
    std::string listingFile;
    std::string caFile;
    int delay = 0;
    bool serve = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--serve") == 0) {
            serve = true;
            continue;
        }
        if (i + 1 >= argc)
            return Usage(argv[0]);
        if (std::strcmp(argv[i], "--listing") == 0)
            listingFile = argv[++i];
        else if (std::strcmp(argv[i], "--delay") == 0)
            delay = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--ca") == 0)
            caFile = argv[++i];
        else
            return Usage(argv[0]);
    }
    std::unique_ptr<LoopbackServer> server;
    if (serve) {
        if (!fs::is_directory(argv[1])) {
            std::fprintf(stderr, "--serve needs a folder: %s\n", argv[1]);
            return 2;
        }
        server = std::make_unique<LoopbackServer>();
        ServeFolder(*server, argv[1]);
    }
    const std::string start = server ? server->Url("/") : StartUrl(argv[1]);

    CBenchCrawler crawler(delay, caFile);
    CWeb& web = crawler.Web();
    const auto began = std::chrono::steady_clock::now();
    int result = 0;
    try {
        crawler.Crawl(start);
    } catch (const CError& error) {
        std::fprintf(stderr, "crawl ended with an error: %s\n", error.GetReportText().c_str());
        result = 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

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
    std::printf("peak resident MB %.1f\n", PeakResidentMegabytes());
    if (!listingFile.empty()) {
        std::ofstream out(listingFile, std::ios::binary);
        out << FormatWebListing(web);
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", listingFile.c_str());
            result = 1;
        }
    }
    return result;
}
