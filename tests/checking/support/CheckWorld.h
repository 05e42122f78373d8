#pragma once
// Pages to check: settings, a web crawling every site, a download layer
// that names the body file, a walk through it that takes the links the
// rules find, and helpers to build and read page documents through a
// stand-in markup checker whose parse runs a script.
#include "checking/Validator.h"
#include "foundation/Prefs.h"
#include "harness/StubBrowserControl.h"
#include "site/crawl/WebWalk.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"
#include "support/RecordingAppHost.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CheckWorld {
public:
    CheckWorld();
    ~CheckWorld();

    // A page of the main site at the given depth (1 for the home page).
    CPage& MakePage(int status = 200, const std::string& mimeType = "text/html", int depth = 1);

    RecordingAppHost host;
    CPrefs prefs{"check-test"};
    CWeb web;
    StubBrowserControl browser;
    CWebWalk walk{web, &browser};

private:
    CGlobalInstall<CPrefs> m_prefs{g_thePrefs, prefs};
    CGlobalInstall<CWeb> m_web{g_theWeb, web};
    CGlobalInstall<IBrowserControl> m_browser{g_theBrowserControl, browser};
    CSite* m_site = nullptr;
    std::vector<std::unique_ptr<CPage>> m_pages;
    int m_pageCount = 0;
};

// While it lives, "html" pages and buffers are parsed by a checker that
// runs the given scripts on itself (of kind "html").
class ScriptedHtmlChecker {
public:
    using Script = std::function<void(CValidator& checker, std::string_view text)>;
    explicit ScriptedHtmlChecker(Script onFile, Script onBuffer = {});
    ~ScriptedHtmlChecker();
    ScriptedHtmlChecker(const ScriptedHtmlChecker&) = delete;
    ScriptedHtmlChecker& operator=(const ScriptedHtmlChecker&) = delete;
};

// The element tree below node as "name[child child]", texts in quotes.
std::string Shape(const xmlNode* node);
// The shape of the checker's page document.
std::string Tree(const CValidator& checker);
// An attribute of the first element the expression selects ("" when none).
std::string Attr(const CValidator& checker, const std::string& xpath, const char* name);
