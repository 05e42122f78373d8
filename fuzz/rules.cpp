// Reads a rule file, or a rule update file (input beginning "MRUL"), from
// arbitrary bytes, then checks a page against whatever rules it gave: every
// predicate, detail and parse link a file can hold must end in issues or
// nothing, never in a crash.
#include "checking/RuleSet.h"
#include "checking/Validator.h"
#include "foundation/Prefs.h"
#include "harness/StubBrowserControl.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Web.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CPrefs prefs("fuzz");
    static CWeb web;
    static StubBrowserControl browser;
    static const bool ready = [] {
        g_thePrefs.Install(&prefs);
        g_theWeb.Install(&web);
        g_theBrowserControl.Install(&browser);
        prefs.SeoKeywordList.SetEntries({"one", "two"});
        return true;
    }();
    static_cast<void>(ready);

    char path[] = "/tmp/fuzz_rulesXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return 0;
    const bool written = write(fd, data, size) == static_cast<ssize_t>(size);
    close(fd);
    CRuleSet rules;
    CGlobalInstall<CRuleSet> install(g_theRuleSet, rules);
    if (written) {
        const std::string_view bytes(reinterpret_cast<const char*>(data), size);
        if (bytes.starts_with("MRUL"))
            rules.ApplyUpdateFile(path);
        else
            rules.LoadRuleFile(path);
    }
    unlink(path);
    rules.ApplyUserRuleSettings();

    CPage page(CLink(kLinkAnchor, "http://fuzz.test/", nullptr), nullptr);
    page.GetHeaders().status = 200;
    page.GetHeaders().mimeType.Assign("text/plain");
    {
        CValidator validator;
        validator.CheckPage(&page);
    }
    return 0;
}
