// bench_crawl over HTTP without an outside server: crawls FOLDER from a
// loopback server of its own, so that HTTP figures do not measure another
// server's latency. The options are bench_crawl's, and --check with
// --issues checks every page as bench_crawl_check does.
//   bench_crawl_served FOLDER [--listing FILE] [--delay MS] [--check]
//                             [--issues FILE]
#include "CrawlBenchChecks.h"
#include "CrawlBenchRun.h"
#include "harness/LoopbackServer.h"
#include "harness/TempDir.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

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
        return CrawlBenchUsage(argv[0], "FOLDER", true, true);
    if (!fs::is_directory(argv[1])) {
        std::fprintf(stderr, "not a folder: %s\n", argv[1]);
        return 2;
    }
    LoopbackServer server;
    ServeFolder(server, argv[1]);
    CCrawlBenchChecks checks;
    return RunCrawlBench(argv[0], "FOLDER", server.Url("/"), argc, argv, 2, &checks, true);
}
