/*
 * Turns off settings write-back and page delay; clears the web before the installs end.
 */
#include "harness/CrawlLayers.h"

CrawlLayers::CrawlLayers() {
    prefs.SetWriteBack(false);
    prefs.PageDelay = 0;
}

CrawlLayers::~CrawlLayers() { web.Clear(); }
