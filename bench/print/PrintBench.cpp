// A map printed with the program's real layers and no window: a crawl, the
// map of a style, its pages written into a folder (as the display copy the
// program prints from), then every page printed to a PDF file through the
// print loop, header and footer included. Prints how long each step took.
//   bench_print START --out DIR [--map-style N]
// START is an address or a local folder (its index.htm) or file; the style
// is the grid map unless --map-style gives another number (Qt takes --style
// for itself). Any failing step ends the run with a line on stderr and exit
// status 1.
#include "MapBenchWorld.h"
#include "dialogs/AppPrinter.h"
#include "dialogs/MapPrintView.h"
#include "foundation/Error.h"
#include "maps/MapFactories.h"
#include "maps/MapSaveFlags.h"
#include "maps/MapStyleId.h"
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

void Run(CBenchCrawler& crawler, const std::string& start, const std::string& out, int styleId) {
    CrawlStart(crawler, start);
    std::unique_ptr<CSiteMap> map = CreateSiteMap(CreateMapStyle(styleId));
    auto began = BenchClock::now();
    map->Create();
    std::printf("layout and drawing   %.3f seconds\n", SecondsSince(began));
    fs::create_directories(out);
    map->Save((fs::path(out) / "map.site").string(), kSavePages | kSavePictures, 0);
    CSiteMap* current = map.get();
    SetCurrentSiteMap(std::move(map));

    QPrinter printer(QPrinter::HighResolution);
    ApplyPrinterSettings({}, printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string pdf = (fs::path(out) / "map.pdf").string();
    printer.setOutputFileName(QString::fromStdString(pdf));
    began = BenchClock::now();
    CPrintInfo info = CMapPrintView::PrepareJob(*current, false, "Synthetic Site", pdf);
    if (!CMapPrintView::RunJob(*current, printer, info))
        throw CMsgError(ERR_INTERNAL, "The map was not printed\n", ERR_HERE);
    const double seconds = SecondsSince(began);
    std::printf("print seconds        %.3f (%d pages, %.1f ms a page, %d dpi)\n", seconds,
                info.maxPage, seconds * 1000 / std::max(info.maxPage, 1), printer.resolution());
    std::printf("pdf bytes            %lld (%s)\n", static_cast<long long>(fs::file_size(pdf)),
                pdf.c_str());
}

int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s START --out DIR [--map-style N]\n", program);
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
        else if (arg == "--map-style" && i + 1 < argc)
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

    return RunWithMapLayers("bench_print",
                            [&](CBenchCrawler& crawler) { Run(crawler, start, out, styleId); });
}
