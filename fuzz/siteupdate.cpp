// Opens a site file from arbitrary bytes, updates it as an unattended run
// does (every page answering with one small page of links, parsed by the
// program's parser) and saves it: whatever a file that opens holds, the
// update and the save after it must find a sound model.
#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Prefs.h"
#include "harness/ModelMapFile.h"
#include "harness/StubBrowserControl.h"
#include "harness/TempDir.h"
#include "harness/TestMapKind.h"
#include "maps/MapKinds.h"
#include "maps/RegisterPersistentClasses.h"
#include "maps/SiteMap.h"
#include "site/crawl/WebWalk.h"
#include "site/model/Link.h"
#include "site/model/ModelInvariants.h"
#include "site/model/Site.h"
#include "site/model/Web.h"
#include "site/parse/PageParser.h"
#include "site/store/ObjIStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A page that links back, sideways, down a folder and to another host, and
// moves its own base, so that an update finds, keeps, adds and removes links.
constexpr const char* kPage =
    "<html><head><title>Page</title><base href=\"./\"></head><body>"
    "<a href=\"/\">home</a><a href=\"a.htm\">a</a><a href=\"a.htm#x\">a</a>"
    "<a href=\"b/\">b</a><a href=\"http://other.example.org/\">other</a>"
    "<img src=\"p.gif\"></body></html>";

class HtmlStub : public StubBrowserControl {
public:
    CPageHeaders DownloadPage(CPage& page, int flags) override {
        CPageHeaders headers = StubBrowserControl::DownloadPage(page, flags);
        headers.SetContentType("text/html");
        return headers;
    }
};

void AbortIfUnsound(const CWeb& web, const char* when) {
    for (const std::string& problem : CheckModelInvariants(web)) {
        std::fprintf(stderr, "model invariant broken %s: %s\n", when, problem.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        RegisterMapKinds(g_mapKinds);
        RegisterPersistentClasses(g_persistentClasses, g_mapKinds);
        RegisterTestMapKinds();
        return true;
    }();
    (void)registered;
    static TempDir folder;
    static CPrefs prefs("fuzz");
    static CGlobalInstall<CPrefs> installPrefs(g_thePrefs, prefs);
    prefs.SetWriteBack(false);
    prefs.PageDelay = 0;
    prefs.CrawlDepth = 3;
    static const std::string body = folder.Write("page.htm", kPage);
    CWeb live;
    CGlobalInstall<CWeb> installWeb(g_theWeb, live);
    CPageParser parser;
    CGlobalInstall<IPageParser> installParser(g_thePageParser, parser);
    HtmlStub browser;
    browser.fileName = body;
    try {
        CObjIStream in(FourCC("QORB"), FourCC("Site"));
        in.OpenMemory(std::vector<uint8_t>(data, data + size));
        CSiteMap::SiteFile file = CSiteMap::ReadSiteFile(in);
        live.TakeModelFrom(*file.web);
    } catch (const CError&) {
        return 0;
    }
    AbortIfUnsound(live, "after the open");
    const CSite* main = live.GetMainSite();
    const CPage* home = main ? main->GetHomePage() : nullptr;
    if (home && !home->GetUrl().empty()) {
        const std::string start(home->GetUrl().View());
        g_appState = kAppCrawling;
        try {
            CWebWalk(live, &browser)
                .Traverse(std::make_unique<CLink>(kLinkAnchor, start, nullptr),
                          live.GetTraverseMode(), kKindRecheck);
        } catch (const CError&) {
        }
        g_appState = kAppIdle;
        AbortIfUnsound(live, "after the update");
    }
    try {
        WriteModelFile(folder.File("saved.site"), live);
    } catch (const CError&) {
    }
    live.Clear();
    return 0;
}
