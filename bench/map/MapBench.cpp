// One map made with the program's real layers and no window: a crawl, the
// map of a style made through the map factory, its site file, and its
// pages (the map page, its picture and every sub-map) written into a
// folder. Prints what was made and how long each step took.
//   bench_map START --out DIR [--style N|NAME] [--site FILE] [--max-pages N] [--depth N]
//   bench_map --open FILE --out DIR
// START is an address or a local folder (its index.htm) or file; the style
// is the grid map unless --style names another by number or by the file
// name of an XSL template ("Nested List.xsl"). --open reads a site file
// instead of crawling and reports the time of the open and the memory its
// model and map take. Any failing step ends the run with a line on stderr
// and exit status 1.
#include "MapBenchWorld.h"
#include "foundation/Error.h"
#include "maps/GridLayout.h"
#include "maps/GridMap.h"
#include "maps/MapBounds.h"
#include "maps/MapFactories.h"
#include "maps/MapSaveFlags.h"
#include "maps/MapStyleId.h"
#include "maps/MapTreeWalk.h"
#include "maps/SiteMap.h"
#include "maps/SiteMaps.h"

#include <QGuiApplication>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

int Usage(const char* program) {
    std::fprintf(stderr,
                 "usage: %s START --out DIR [--style N|NAME] [--site FILE] [--max-pages N]\n"
                 "       [--depth N]\n"
                 "       %s --open FILE --out DIR\n",
                 program, program);
    return 2;
}

struct Options {
    std::string start;
    std::string open;
    std::string out;
    std::string site;
    int style = kStyleGridMap;
    std::string styleName; // an XSL template instead of the number
    int maxPages = 0;
    int depth = -1; // the settings' crawl depth
};

std::optional<Options> Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            if (!options.start.empty())
                return std::nullopt;
            options.start = arg;
            continue;
        }
        if (i + 1 >= argc)
            return std::nullopt;
        const char* value = argv[++i];
        if (arg == "--out")
            options.out = value;
        else if (arg == "--open")
            options.open = value;
        else if (arg == "--site")
            options.site = value;
        else if (arg == "--style" &&
                 (std::isdigit(static_cast<unsigned char>(*value)) || *value == '-'))
            options.style = std::atoi(value);
        else if (arg == "--style")
            options.styleName = value;
        else if (arg == "--max-pages")
            options.maxPages = std::atoi(value);
        else if (arg == "--depth")
            options.depth = std::atoi(value);
        else
            return std::nullopt;
    }
    if (options.out.empty() || options.start.empty() == options.open.empty())
        return std::nullopt;
    return options;
}

int CountFiles(const fs::path& folder) {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        files += entry.is_regular_file();
    return files;
}

// The grid's layout on its own, as the map's Create runs it first.
std::optional<double> TimeGridLayout(CSiteMap& map) {
    auto* grid = dynamic_cast<CGridMap*>(&map);
    if (!grid || !grid->GetHomePage())
        return std::nullopt;
    const auto began = BenchClock::now();
    CMapBounds bounds;
    int subMaps = 0;
    const auto& style = dynamic_cast<const CGridMapStyle&>(*grid->GetStyle());
    const GridLayoutSettings settings{style.GetColWidth(), 3 + HomeLevelBonus(grid->GetHomePage()),
                                      2 + HomeLevelBonus(grid->GetHomePage()), false, 0};
    CGridLayout layout(
        settings, [&bounds](const gfx::Rect& r) { return bounds.Extend(r); },
        [&subMaps] { return ++subMaps; });
    layout.Run(*grid->GetHomePage());
    return SecondsSince(began);
}

// The map's pages into the output folder, timed.
void WritePages(CSiteMap& map, const Options& options) {
    fs::create_directories(options.out);
    const std::string page = (fs::path(options.out) / "map.site").string();
    if (auto* drawn = dynamic_cast<CImageMap*>(&map)) {
        const auto began = BenchClock::now();
        drawn->SaveImage(page, 0);
        std::printf("png seconds          %.3f\n", SecondsSince(began));
    }
    const auto began = BenchClock::now();
    map.Save(page, kSavePages | kSavePictures, 0);
    std::printf("pages seconds        %.3f (the map page, its picture and the sub-maps)\n",
                SecondsSince(began));
    if (auto* drawn = dynamic_cast<CImageMap*>(&map))
        std::printf("map pixels           %d x %d\n", drawn->GetImageRect().Width(),
                    drawn->GetImageRect().Height());
    std::printf("files written        %d\n", CountFiles(options.out));
}

int CountPages(const CWeb& web) {
    int links = 0;
    return web.CountPagesAndLinks(links);
}

// The style number, looking an XSL template's name up in the settings' list.
int StyleId(const Options& options) {
    if (options.styleName.empty())
        return options.style;
    const std::vector<std::string>& templates = g_thePrefs->XslTemplates.GetEntries();
    const auto found = std::find(templates.begin(), templates.end(), options.styleName);
    if (found == templates.end())
        throw CMsgError(ERR_INTERNAL, "No XSL template \"" + options.styleName + "\"\n", ERR_HERE);
    return kStyleFirstXsl + static_cast<int>(found - templates.begin());
}

void Crawl(CBenchCrawler& crawler, const Options& options) {
    if (options.maxPages > 0)
        crawler.Prefs().MaxPageCount = options.maxPages;
    if (options.depth >= 0)
        crawler.Prefs().CrawlDepth = options.depth;
    CrawlStart(crawler, options.start);
    std::printf("pages                %d\n", CountPages(crawler.Web()));

    std::unique_ptr<CSiteMap> map = CreateSiteMap(CreateMapStyle(StyleId(options)));
    if (const std::optional<double> layout = TimeGridLayout(*map))
        std::printf("layout seconds       %.3f\n", *layout);
    auto began = BenchClock::now();
    map->Create();
    std::printf("layout and drawing   %.3f seconds\n", SecondsSince(began));
    if (!options.site.empty()) {
        began = BenchClock::now();
        map->Save(options.site, kSaveSiteFile, 0);
        std::printf("site file seconds    %.3f (%s)\n", SecondsSince(began), options.site.c_str());
    }
    CSiteMap* current = map.get();
    SetCurrentSiteMap(std::move(map));
    WritePages(*current, options);
}

void Open(CBenchCrawler& crawler, const Options& options) {
    const long long before = ResidentBytes();
    const auto began = BenchClock::now();
    CSiteMap* map = CSiteMap::Open(options.open);
    const double seconds = SecondsSince(began);
    const long long after = ResidentBytes();
    const int pages = CountPages(crawler.Web());
    std::printf("open seconds         %.3f (reading, paths and the map's layout and drawing)\n",
                seconds);
    std::printf("pages                %d\n", pages);
    long long bitmap = 0;
    if (auto* drawn = dynamic_cast<CImageMap*>(map))
        bitmap = static_cast<long long>(drawn->GetBitmap().sizeInBytes());
    std::printf("resident after open  %lld bytes more, %lld of them the map's picture\n",
                after - before, bitmap);
    if (pages > 0)
        std::printf("resident per page    %lld bytes (%lld without the picture)\n",
                    (after - before) / pages, (after - before - bitmap) / pages);
    WritePages(*map, options);
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = Parse(argc, argv);
    if (!options)
        return Usage(argv[0]);
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);

    const int result = RunWithMapLayers("bench_map", [&options](CBenchCrawler& crawler) {
        if (options->open.empty())
            Crawl(crawler, *options);
        else
            Open(crawler, *options);
    });
    std::printf("peak resident MB     %.1f\n", PeakResidentMegabytes());
    return result;
}
