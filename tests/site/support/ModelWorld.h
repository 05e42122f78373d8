#pragma once
// A model to test in: settings, a web installed as the program's web, a host
// that records, a walk without a download layer that adds the links, and
// short ways to crawl a small site by hand.
#include "foundation/Prefs.h"
#include "site/crawl/WebWalk.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"
#include "support/RecordingAppHost.h"

#include <memory>
#include <string>

class ModelWorld {
public:
    ModelWorld();
    ~ModelWorld();

    // The walk's start: a new main site for url and its home page.
    CPage* Start(const std::string& url, TraverseMode mode = kModeMainSite);
    // A link found on page, added the way the parser adds it.
    CPage* Link(CPage* page, const std::string& href, int type = kLinkAnchor);
    // The page of a URL, or null.
    CPage* Find(const std::string& url) const;

    RecordingAppHost host;
    CPrefs prefs{"model-test"};
    CWeb web;
    CWebWalk walk{web, nullptr};

private:
    CGlobalInstall<CPrefs> m_prefs{g_thePrefs, prefs};
    CGlobalInstall<CWeb> m_web{g_theWeb, web};
};
