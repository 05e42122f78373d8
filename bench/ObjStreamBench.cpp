// Writing and reading a site file of 200,000 objects, the size of a
// 15,000-page crawl: 15,000 page-like nodes owning 12 link-like nodes each,
// links referring across the graph, a few embedded items and shared objects.
// Run one benchmark per process (--benchmark_filter) to read its peak memory.
#include "harness/StreamTestClasses.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

namespace {

constexpr int kPages = 15000;
constexpr int kLinksPerPage = 12;

struct Graph {
    CTestWeb web;
    std::vector<std::unique_ptr<CTestShared>> shared;
};

std::unique_ptr<Graph> MakeGraph() {
    auto graph = std::make_unique<Graph>();
    std::mt19937 random(42);
    for (int r = 0; r < 20; ++r) {
        graph->shared.push_back(std::make_unique<CTestShared>());
        graph->shared.back()->name = "rule " + std::to_string(r);
    }
    std::vector<CTestNode*> pages;
    for (int p = 0; p < kPages; ++p) {
        auto page = std::make_unique<CTestNode>();
        page->title = "http://www.example.com/section" + std::to_string(p % 97) + "/page" +
                      std::to_string(p) + ".html";
        page->status = 200;
        pages.push_back(page.get());
        graph->web.nodes.push_back(std::move(page));
    }
    for (CTestNode* page : pages) {
        for (int l = 0; l < kLinksPerPage; ++l) {
            auto link = std::make_unique<CTestNode>();
            link->title = pages[random() % kPages]->title;
            link->next = pages[random() % kPages];
            page->children.push_back(std::move(link));
        }
        if (random() % 3 == 0) {
            page->shared = graph->shared[random() % graph->shared.size()].get();
            page->items.resize(1);
            page->items[0].text = "The page has no title.";
            page->items[0].node = page->children[0].get();
        }
    }
    graph->web.home = pages[0];
    return graph;
}

double PeakRssMb() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// One name per run, so that runs side by side never share a file; fixed at
// the first call, so that a forked child writes where its parent reads.
const std::string& FilePath() {
    static const std::string path =
        (std::filesystem::temp_directory_path() /
         ("zelvaro-objstream-bench-" + std::to_string(getpid()) + ".site"))
            .string();
    return path;
}

void BM_WriteSiteFile(benchmark::State& state) {
    const auto graph = MakeGraph();
    const int objects =
        CTestRoot().CountObjects() + graph->web.CountObjects() + int(graph->shared.size());
    for (auto _ : state)
        WriteTestFile(FilePath(), graph->web);
    state.counters["objects"] = objects;
    state.counters["file_MB"] = double(std::filesystem::file_size(FilePath())) / (1024.0 * 1024.0);
    state.counters["peak_rss_MB"] = PeakRssMb();
    std::filesystem::remove(FilePath());
}
BENCHMARK(BM_WriteSiteFile)->Unit(benchmark::kMillisecond);

void BM_ReadSiteFile(benchmark::State& state) {
    // The file is made in a child process, so that the peak below is the read's.
    const std::string& path = FilePath();
    if (const pid_t child = fork(); child == 0) {
        WriteTestFile(path, MakeGraph()->web);
        _exit(0);
    } else {
        waitpid(child, nullptr, 0);
    }
    CPersistentClasses classes;
    RegisterStreamTestClasses(classes);
    const double before = PeakRssMb();
    for (auto _ : state) {
        CTestWeb web;
        CObjIStream in(kTestCreator, kTestFileType, classes);
        in.Open(path);
        std::unique_ptr<CTestRoot> root = in.ReadRoot<CTestRoot>();
        std::vector<std::unique_ptr<CPersistentObj>> shared = in.Commit();
        web.TakeFrom(*root->staged);
        web.sharedObjects = std::move(shared);
        benchmark::DoNotOptimize(web.nodes.size());
    }
    state.counters["peak_rss_MB"] = PeakRssMb();
    state.counters["rss_before_MB"] = before;
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadSiteFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
