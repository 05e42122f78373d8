// A map printed with the program's real layers and no window: a crawl, the
// map of a style, its pages written into a folder (as the display copy the
// program prints from), then every page printed to a PDF file through the
// print loop, header and footer included. Prints how long each step took.
//   bench_print START --out DIR [--style N]
// START is an address or a local folder (its index.htm) or file; the style
// is the grid map unless --style gives another number. Any failing step
// ends the run with a line on stderr and exit status 1.
#include "BenchCrawl.h"
#include "dialogs/AppPrinter.h"
#include "dialogs/MapPrintView.h"
#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/PagePictures.h"
#include "maps/MapFactories.h"
#include "maps/MapIconLists.h"
#include "maps/MapKinds.h"
#include "maps/MapSaveFlags.h"
#include "maps/MapStyleId.h"
#include "maps/RegisterPersistentClasses.h"
#include "maps/SiteMap.h"
#include "maps/SiteMaps.h"

#include <QApplication>
#include <QPrinter>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point began) {
    return std::chrono::duration<double>(Clock::now() - began).count();
}

void Run(CBenchCrawler& crawler, const std::string& start, const std::string& out, int styleId) {
    const std::string url = StartUrl(start);
    std::printf("start                %s\n", url.c_str());
    std::printf("crawl seconds        %.3f\n", crawler.Crawl(url));
    std::unique_ptr<CSiteMap> map = CreateSiteMap(CreateMapStyle(styleId));
    auto began = Clock::now();
    map->Create();
    std::printf("layout and drawing   %.3f seconds\n", Since(began));
    fs::create_directories(out);
    map->Save((fs::path(out) / "map.site").string(), kSavePages | kSavePictures, 0);
    CSiteMap* current = map.get();
    SetCurrentSiteMap(std::move(map));

    QPrinter printer(QPrinter::HighResolution);
    ApplyPrinterSettings({}, printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string pdf = (fs::path(out) / "map.pdf").string();
    printer.setOutputFileName(QString::fromStdString(pdf));
    began = Clock::now();
    CPrintInfo info = CMapPrintView::PrepareJob(*current, false, "Synthetic Site", pdf);
    if (!CMapPrintView::RunJob(*current, printer, info))
        throw CMsgError(ERR_INTERNAL, "The map was not printed\n", ERR_HERE);
    const double seconds = Since(began);
    std::printf("print seconds        %.3f (%d pages, %.1f ms a page, %d dpi)\n", seconds,
                info.maxPage, seconds * 1000 / std::max(info.maxPage, 1), printer.resolution());
    std::printf("pdf bytes            %lld (%s)\n", static_cast<long long>(fs::file_size(pdf)),
                pdf.c_str());
}

int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s START --out DIR [--style N]\n", program);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string start, out;
    int styleId = kStyleGridMap;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (arg == "--style" && i + 1 < argc)
            styleId = std::atoi(argv[++i]);
        else if (start.empty() && arg.rfind("--", 0) != 0)
            start = arg;
        else
            return Usage(argv[0]);
    }
    if (start.empty() || out.empty())
        return Usage(argv[0]);
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);

    int result = 0;
    {
        CBenchCrawler crawler;
        CMapIconLists icons;
        icons.InitMapIconLists();
        CGlobalInstall<CMapIconLists> installIcons(g_mapIconLists, icons);
        CPagePictures pictures;
        pictures.LoadPagePictures(crawler.Prefs().GetGraphicsFolder());
        CGlobalInstall<CPagePictures> installPictures(g_pagePictures, pictures);
        RegisterMapKinds(g_mapKinds);
        RegisterPersistentClasses(g_persistentClasses, g_mapKinds);
        CSiteMaps maps;
        CGlobalInstall<CSiteMaps> installMaps(g_theSiteMaps, maps);
        try {
            crawler.Web().LoadBitmaps();
            Run(crawler, start, out, styleId);
        } catch (const CError& error) {
            std::fprintf(stderr, "bench_print: %s\n", error.GetReportText().c_str());
            result = 1;
        }
        maps.Cleanup();
    }
    return result;
}
