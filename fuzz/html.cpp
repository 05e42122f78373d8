// The HTML link parser on arbitrary bytes, as the downloaded page of a site's
// home page (links collected, PARAM links on, so that every action runs).
// The scanner's hand-taken steps must give the stream its rules give.
#include "foundation/Prefs.h"
#include "harness/HtmlTokenStream.h"
#include "site/crawl/WebWalk.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"
#include "site/parse/HtmlCompiler.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (ScanHtmlTokens(CScannerInput(bytes), true) != ScanHtmlTokens(CScannerInput(bytes), false))
        std::abort();
    static CPrefs prefs("fuzz");
    prefs.UseParamTags = 1;
    CGlobalInstall<CPrefs> prefsInstall(g_thePrefs, prefs);
    CWeb web;
    CGlobalInstall<CWeb> webInstall(g_theWeb, web);
    CWebWalk walk(web, nullptr);
    const CLink start(kLinkAnchor, "http://fuzz.test/dir/index.htm", nullptr);
    CSite* const site = web.CreateSite(start);
    CPage* const page = site->AddPage(std::make_unique<CPage>(start, site));
    // fmemopen does not take an empty buffer.
    static char empty = 0;
    std::FILE* const file =
        size ? fmemopen(const_cast<uint8_t*>(data), size, "r") : fmemopen(&empty, 1, "r");
    if (!file)
        return 0;
    {
        CHtmlCompiler compiler(file, *page, walk);
        compiler.Run();
    }
    std::fclose(file);
    return 0;
}
