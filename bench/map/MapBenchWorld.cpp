/*
 * Supplies the timing helper and the run wrapper that the map benchmarks share. RunWithMapLayers
 * builds a crawler, installs the map icon lists, page pictures and site maps through
 * CGlobalInstall objects that live until it returns, registers map kinds and then the persistent
 * classes that use them, and runs the body inside a try block that turns a thrown CError or
 * std::exception into one stderr line and status 1. CrawlStart turns a start into an address with
 * StartUrl and crawls it.
 */
#include "MapBenchWorld.h"

#include "foundation/Error.h"
#include "foundation/PagePictures.h"
#include "maps/MapIconLists.h"
#include "maps/MapKinds.h"
#include "maps/RegisterPersistentClasses.h"
#include "maps/SiteMap.h"
#include "maps/SiteMaps.h"

#include <cstdio>
#include <exception>

double SecondsSince(BenchClock::time_point began) {
    return std::chrono::duration<double>(BenchClock::now() - began).count();
}

int RunWithMapLayers(const char* program, const std::function<void(CBenchCrawler&)>& body) {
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
    int result = 0;
    try {
        // Loading the web's bitmaps sits inside the try block, so its failure also ends with
        // status 1.
        crawler.Web().LoadBitmaps();
        body(crawler);
    } catch (const CError& error) {
        std::fprintf(stderr, "%s: %s\n", program, error.GetReportText().c_str());
        result = 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", program, error.what());
        result = 1;
    }
    // Runs on the success path and on both error paths alike, while the site maps are still
    // installed: the install objects are destroyed before the objects they install.
    maps.Cleanup();
    return result;
}

void CrawlStart(CBenchCrawler& crawler, const std::string& start) {
    const std::string url = StartUrl(start);
    std::printf("start                %s\n", url.c_str());
    std::printf("crawl seconds        %.3f\n", crawler.Crawl(url));
}
