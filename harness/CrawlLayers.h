#pragma once
// The program's layers for a crawl without a window: settings that are not
// written back and wait no time between pages, a web, the download layer
// and the link parser, installed as the program's for the object's
// lifetime. The download layer is left to its user to set up and Init.
#include "foundation/Global.h"
#include "foundation/Prefs.h"
#include "site/download/PanelessBrowserControl.h"
#include "site/model/Web.h"
#include "site/parse/PageParser.h"

class CrawlLayers {
public:
    CrawlLayers();
    // Clears the web while the layers its pages use are still installed.
    ~CrawlLayers();
    CrawlLayers(const CrawlLayers&) = delete;
    CrawlLayers& operator=(const CrawlLayers&) = delete;

    CPrefs prefs;
    CWeb web;
    CPanelessBrowserControl control;
    CPageParser parser;

private:
    CGlobalInstall<CPrefs> m_installPrefs{g_thePrefs, prefs};
    CGlobalInstall<CWeb> m_installWeb{g_theWeb, web};
    CGlobalInstall<IBrowserControl> m_installControl{g_theBrowserControl, control};
    CGlobalInstall<IPageParser> m_installParser{g_thePageParser, parser};
};
