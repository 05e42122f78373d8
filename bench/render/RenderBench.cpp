// Page pictures rendered off screen by the browser engine, timed.
//   bench_render pictures FOLDER [COUNT]   renders the .htm files of FOLDER
//                                          (at most COUNT) one after another
//   bench_render crawl FOLDER              crawls FOLDER (its index.htm)
//                                          with OffscreenThumbs on
// Prints pictures per second and the peak resident memory. Runs on Qt's
// offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "BenchCrawl.h"
#include "foundation/Error.h"
#include "maps/Thumbnail.h"
#include "shell/OffscreenWebView.h"
#include "site/Page.h"

#include <QApplication>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The engine's own processes count too: they hold the rendered pages.
double PeakChildrenMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::vector<fs::path> PagesOf(const fs::path& folder, std::size_t count) {
    std::vector<fs::path> pages;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".htm")
            pages.push_back(entry.path());
    std::sort(pages.begin(), pages.end());
    if (pages.size() > count)
        pages.resize(count);
    return pages;
}

int RenderPictures(const fs::path& folder, std::size_t count) {
    const std::vector<fs::path> pages = PagesOf(folder, count);
    CThumbnail thumbnail;
    thumbnail.Create();
    int made = 0;
    const auto began = Clock::now();
    for (const fs::path& page : pages) {
        const std::string url =
            QUrl::fromLocalFile(QString::fromStdString(fs::absolute(page).string()))
                .toString()
                .toStdString();
        made += !thumbnail.RenderPage(url).isNull();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    std::printf("pages            %zu\n", pages.size());
    std::printf("pictures         %d\n", made);
    std::printf("elapsed seconds  %.2f\n", seconds);
    std::printf("pictures/second  %.2f\n", seconds > 0 ? made / seconds : 0.0);
    std::printf("peak resident MB %.1f (engine processes %.1f)\n", PeakResidentMegabytes(),
                PeakChildrenMegabytes());
    return made == static_cast<int>(pages.size()) ? 0 : 1;
}

int Crawl(const fs::path& folder) {
    CBenchCrawler crawler;
    crawler.Prefs().OffscreenThumbs = 1;
    auto thumbnail = std::make_unique<CThumbnail>();
    thumbnail->Create();
    crawler.Control().SetPageRenderer(std::move(thumbnail));
    int result = 0;
    double seconds = 0;
    try {
        seconds = crawler.Crawl(StartUrl(folder.string()));
    } catch (const CError& error) {
        std::fprintf(stderr, "crawl ended with an error: %s\n", error.GetReportText().c_str());
        result = 1;
    }
    CWeb& web = crawler.Web();
    int pictures = 0;
    web.ForEachPage([&pictures](CPage& page) { pictures += page.GetPicState() != PicState::None; });
    std::printf("pages            %d\n", web.CountPages());
    std::printf("pictures         %d\n", pictures);
    std::printf("held pictures    %d\n", web.GetHeldPictureCount());
    std::printf("elapsed seconds  %.2f\n", seconds);
    std::printf("pages per second %.2f\n", seconds > 0 ? web.CountPages() / seconds : 0.0);
    std::printf("peak resident MB %.1f (engine processes %.1f)\n", PeakResidentMegabytes(),
                PeakChildrenMegabytes());
    crawler.Control().Close();
    return result;
}

int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s pictures FOLDER [COUNT] | crawl FOLDER\n", program);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || !fs::is_directory(argv[2]))
        return Usage(argv[0]);
    PrepareOffscreenEngine();
    QApplication app(argc, argv);
    COffscreenViewMaker maker;
    CGlobalInstall<IOffscreenViewMaker> installMaker(g_offscreenViewMaker, maker);
    if (std::strcmp(argv[1], "pictures") == 0)
        return RenderPictures(argv[2], argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 200);
    if (std::strcmp(argv[1], "crawl") == 0)
        return Crawl(argv[2]);
    return Usage(argv[0]);
}
