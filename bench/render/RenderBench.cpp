// Page pictures rendered off screen by the browser engine, timed.
//   bench_render pictures FOLDER [COUNT [VIEWS]]  renders the .htm files of
//                                  FOLDER (at most COUNT), VIEWS at once,
//                                  taken in order as a crawl takes them
//   bench_render crawl FOLDER [VIEWS]  crawls FOLDER (its index.htm) without
//                                  pictures, then with OffscreenThumbs on
// VIEWS defaults to the program's own choice for this machine. Prints
// pictures per second and the memory the views take: this process's growth
// and the resident memory of the engine's processes (shared pages counted in
// each). Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says
// otherwise.
#include "BenchCrawl.h"
#include "foundation/Error.h"
#include "maps/Thumbnail.h"
#include "shell/OffscreenWebView.h"
#include "site/model/Page.h"

#include <QApplication>
#include <QUrl>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The resident memory of every process below this one: the engine's
// zygote, renderers and GPU process.
double DescendantsResidentMegabytes() {
    // Maps each parent pid to its children, read from the stat line of every numeric /proc entry.
    std::multimap<pid_t, pid_t> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The command name in parentheses may hold spaces or ')', so the fields are read from
        // after the last ')'. For "123 (a b) S 45 ...", close + 2 leaves "S 45 ...", which gives
        // state 'S' and parent 45. A process that ended after the listing gives an empty line and
        // is skipped.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        children.emplace(parent, std::stoi(name));
    }
    long long kilobytes = 0;
    // A depth-first walk from this process using a stack. Each child's VmRSS is added as the child
    // is pushed, so grandchildren count too, but this process itself does not; PrintMemory reports
    // it separately.
    std::vector<pid_t> open{getpid()};
    while (!open.empty()) {
        const pid_t pid = open.back();
        open.pop_back();
        for (auto [it, end] = children.equal_range(pid); it != end; ++it) {
            open.push_back(it->second);
            std::ifstream status("/proc/" + std::to_string(it->second) + "/status");
            // The VmRSS value is in kB; atoll skips the spaces after the six-character "VmRSS:"
            // prefix.
            for (std::string line; std::getline(status, line);)
                if (line.starts_with("VmRSS:"))
                    kilobytes += std::atoll(line.c_str() + 6);
        }
    }
    return static_cast<double>(kilobytes) / 1024.0;
}

void PrintMemory(long long residentBefore) {
    // The "here" figure is this process's growth in resident bytes since residentBefore, given in
    // MiB.
    std::printf("views' memory MB %.1f here + %.1f engine processes\n",
                static_cast<double>(ResidentBytes() - residentBefore) / (1024.0 * 1024.0),
                DescendantsResidentMegabytes());
}

std::vector<fs::path> PagesOf(const fs::path& folder, std::size_t count) {
    std::vector<fs::path> pages;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".htm")
            pages.push_back(entry.path());
    // Sorting makes repeated runs pick the same pages, and resize keeps only the first count of
    // them.
    std::sort(pages.begin(), pages.end());
    if (pages.size() > count)
        pages.resize(count);
    return pages;
}

int RenderPictures(const fs::path& folder, std::size_t count, int views) {
    const std::vector<fs::path> pages = PagesOf(folder, count);
    const long long residentBefore = ResidentBytes();
    CThumbnail thumbnail;
    thumbnail.SetViewCount(views);
    thumbnail.Create();
    int made = 0;
    // Holds the ids of started pages in start order. take hands over the front page's picture and
    // counts it only when the picture is not null.
    std::deque<uint64_t> pending;
    const auto take = [&] {
        made += !thumbnail.TakePage(pending.front()).isNull();
        pending.pop_front();
    };
    const auto began = Clock::now();
    for (const fs::path& page : pages) {
        const std::string url =
            QUrl::fromLocalFile(QString::fromStdString(fs::absolute(page).string()))
                .toString()
                .toStdString();
        pending.push_back(thumbnail.StartPage(url));
        // After each start, finished pages are taken only from the front, in start order, so a
        // done page behind an unfinished one waits its turn. The rest are taken in order once
        // every page has been started.
        while (!pending.empty() && thumbnail.IsPageDone(pending.front()))
            take();
    }
    while (!pending.empty())
        take();
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    std::printf("views            %d\n", views);
    std::printf("pages            %zu\n", pages.size());
    std::printf("pictures         %d\n", made);
    std::printf("elapsed seconds  %.2f\n", seconds);
    // Guards against dividing by zero when there were no pages.
    std::printf("pictures/second  %.2f\n", seconds > 0 ? made / seconds : 0.0);
    PrintMemory(residentBefore);
    // Exit status 1 when any page gave a null picture. With COUNT 0, no page is rendered and the
    // status is 0.
    return made == static_cast<int>(pages.size()) ? 0 : 1;
}

// Seconds, or a negative number when the crawl ended with an error.
double TimedCrawl(CBenchCrawler& crawler, const fs::path& folder) {
    // Only a CError is caught here. The crawl's failure then shows only as the negative value that
    // Crawl turns into status 1.
    try {
        return crawler.Crawl(StartUrl(folder.string()));
    } catch (const CError& error) {
        std::fprintf(stderr, "crawl ended with an error: %s\n", error.GetReportText().c_str());
        return -1;
    }
}

int Crawl(const fs::path& folder, int views) {
    double plainSeconds = 0;
    {
        // The plain crawler lives in its own block, so it is gone before residentBefore is read
        // and its memory is not counted in the second crawl's growth.
        CBenchCrawler plain;
        plain.Prefs().OffscreenThumbs = 0;
        plainSeconds = TimedCrawl(plain, folder);
    }
    const long long residentBefore = ResidentBytes();
    CBenchCrawler crawler;
    crawler.Prefs().OffscreenThumbs = 1;
    auto thumbnail = std::make_unique<CThumbnail>();
    thumbnail->SetViewCount(views);
    // The renderer moves into the crawler's control, which owns it from here on.
    crawler.Control().SetPageRenderer(std::move(thumbnail));
    const double seconds = TimedCrawl(crawler, folder);
    CWeb& web = crawler.Web();
    int pictures = 0;
    // Counts each page whose picture state is anything but None.
    web.ForEachPage([&pictures](CPage& page) { pictures += page.GetPicState() != PicState::None; });
    std::printf("views            %d\n", views);
    std::printf("pages            %d\n", web.CountPages());
    std::printf("pictures         %d\n", pictures);
    std::printf("held pictures    %d\n", web.GetHeldPictureCount());
    std::printf("seconds without pictures %.2f\n", plainSeconds);
    std::printf("seconds with pictures    %.2f\n", seconds);
    std::printf("pictures/second  %.2f\n", seconds > 0 ? pictures / seconds : 0.0);
    PrintMemory(residentBefore);
    crawler.Control().Close();
    return plainSeconds < 0 || seconds < 0 ? 1 : 0;
}

int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s pictures FOLDER [COUNT [VIEWS]] | crawl FOLDER [VIEWS]\n",
                 program);
    return 2;
}

int ViewsArgument(int argc, char** argv, int at) {
    // Reads the views argument at index at. A non-number or "0" parses as 0 and is raised to 1; a
    // missing argument takes DefaultViewCount.
    return argc > at ? std::max(1, std::atoi(argv[at])) : CThumbnail::DefaultViewCount();
}

} // namespace

int main(int argc, char** argv) {
    // The folder must already be a directory before any engine or application is set up.
    if (argc < 3 || !fs::is_directory(argv[2]))
        return Usage(argv[0]);
    // Runs before the QApplication is constructed.
    PrepareOffscreenEngine();
    QApplication app(argc, argv);
    COffscreenViewMaker maker;
    CGlobalInstall<IOffscreenViewMaker> installMaker(g_offscreenViewMaker, maker);
    if (std::strcmp(argv[1], "pictures") == 0)
        return RenderPictures(argv[2], argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 200,
                              ViewsArgument(argc, argv, 4));
    if (std::strcmp(argv[1], "crawl") == 0)
        return Crawl(argv[2], ViewsArgument(argc, argv, 3));
    return Usage(argv[0]);
}
