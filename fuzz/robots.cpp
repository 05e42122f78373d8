// The robots.txt reader on arbitrary bytes, for a site on a non-default port.
#include "foundation/Prefs.h"
#include "site/model/Link.h"
#include "site/model/Site.h"
#include "site/model/Web.h"
#include "site/parse/RepCompiler.h"

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CPrefs prefs("fuzz");
    CGlobalInstall<CPrefs> prefsInstall(g_thePrefs, prefs);
    CWeb web;
    CGlobalInstall<CWeb> webInstall(g_theWeb, web);
    // The site is created on port 8080 so that port handling in the reader is exercised.
    CSite* const site = web.CreateSite(CLink(kLinkAnchor, "http://fuzz.test:8080/", nullptr));
    static char empty = 0;
    // An empty input is replaced by a one-byte buffer holding zero.
    std::FILE* const file =
        size ? fmemopen(const_cast<uint8_t*>(data), size, "r") : fmemopen(&empty, 1, "r");
    if (!file)
        return 0;
    {
        CRepCompiler compiler(file, *site);
        compiler.Parse();
    }
    std::fclose(file);
    return 0;
}
