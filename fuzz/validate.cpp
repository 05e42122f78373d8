// A page of arbitrary bytes through the markup checker (and the script
// checker for its scripts) against the installed catalogs: the document
// must end closed and whole, whatever the page declares or holds.
#include "checking/PageChecker.h"
#include "checking/Validator.h"
#include "foundation/Prefs.h"
#include "harness/StubBrowserControl.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Web.h"

#include <libxml/tree.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The page's body file, removed when the run ends.
struct BodyFile {
    BodyFile() {
        char name[] = "/tmp/fuzz-validate-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            std::abort();
        close(fd);
        path = name;
    }
    ~BodyFile() { unlink(path.c_str()); }
    std::string path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CPrefs prefs("fuzz");
    static CWeb web;
    static StubBrowserControl browser;
    static CPage page(CLink(kLinkAnchor, "http://fuzz.test/", nullptr), nullptr);
    static const CPageChecker checkers;
    static const BodyFile body;
    static const bool ready = [] {
        g_thePrefs.Install(&prefs);
        g_theWeb.Install(&web);
        g_theBrowserControl.Install(&browser);
        page.GetHeaders().status = 200;
        page.GetHeaders().mimeType.Assign("text/html");
        browser.fileName = body.path;
        return true;
    }();
    static_cast<void>(ready);
    std::FILE* file = std::fopen(browser.fileName.c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    // The first byte picks the page's kind: HTML or XHTML.
    page.SetFlag(kPageIsXml, size > 0 && (data[0] & 1) != 0);
    CValidator validator;
    validator.BuildPageDocument(&page);
    xmlNode* root = xmlDocGetRootElement(validator.GetDocument().GetDocument());
    if (validator.GetDepth() != 0 || !root ||
        std::strcmp(reinterpret_cast<const char*>(root->name), "doc") != 0)
        std::abort();
    return 0;
}
