/*
 * Parses downloaded pages and robots.txt files for the walk. ParseFile runs CHtmlCompiler over a
 * page's body. It reads the body from memory when the download layer still holds it, and otherwise
 * from an open file. It then gives an untitled page its URL as title. ReadRobotsTxt hands the
 * fetch and the parse to CRobotsTxt. Both methods catch every exception and log it, so a bad page
 * or file never reaches the walk.
 */
#include "site/parse/PageParser.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "site/download/IBrowserControl.h"
#include "site/model/IWalkContext.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/parse/HtmlCompiler.h"
#include "site/parse/RobotsTxt.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>

namespace {

// Exceptions of any type are swallowed here, which is what lets ParseFile keep its throws-nothing
// promise.
void Compile(CScannerInput input, CPage& page, IWalkContext& walk) {
    try {
        CHtmlCompiler compiler(input, page, walk);
        compiler.Run();
    } catch (...) {
        g_theLog.Printf(LOG_ERROR, "CPage::Parse caught unexpected error\n");
    }
}

} // namespace

void CPageParser::ParseFile(CPage& page, const std::string& fileName, IWalkContext& walk) {
    CPerfTimerScope timer(walk.GetTimer(kTimerParseTagSoup));
    const char* const url = page.GetUrl().c_str();
    g_theLog.Printf(LOG_PARSE, "\nCPage::ParseFile %s (%s)\n", fileName.c_str(), url);
    IBrowserControl* const browser = walk.GetBrowser();
    // A body held in memory is parsed in place and no file is opened. Without a browser nothing is
    // held, and the file is opened by name.
    if (const std::optional<std::string_view> held =
            browser ? browser->HeldBody(fileName) : std::nullopt) {
        Compile(*held, page, walk);
        g_theLog.Printf(LOG_PARSE, "CPage:Parse filelen = %zu, held in memory\n", held->size());
    } else {
        std::FILE* const file =
            browser ? browser->OpenBody(fileName) : std::fopen(fileName.c_str(), "r");
        if (!file) {
            // errno is saved at once because the first Printf may change it.
            const int error = errno;
            g_theLog.Printf(LOG_PARSE, "CFileHandle::fopen %s failed %d\n", fileName.c_str(),
                            error);
            g_theLog.Printf(LOG_PARSE, "CPage:Parse %s (%s) errno=%d failed: %s\n",
                            fileName.c_str(), url, error, "couldn't open file");
            return;
        }
        // Compile never throws, so the file is always reached by the fclose below.
        Compile(file, page, walk);
        g_theLog.Printf(LOG_PARSE, "CPage:Parse filelen = %ld, feof = %d\n", std::ftell(file),
                        std::feof(file));
        if (std::fclose(file) != 0)
            g_theLog.Printf(LOG_PARSE, "CFileHandle::fclose failed %d\n", errno);
    }
    // A page whose parse found no title falls back to its URL as title.
    if (page.GetTitle().empty())
        page.SetTitle(page.GetUrl().View());
}

void CPageParser::ReadRobotsTxt(CSite& site, const CLink& robotsLink, IWalkContext& walk) {
    IBrowserControl* const browser = walk.GetBrowser();
    if (!browser) {
        g_theLog.Printf(LOG_PARSE, "CRobotsTxt::Process: no download layer for %s\n",
                        robotsLink.GetUrl().c_str());
        return;
    }
    try {
        CRobotsTxt robots(site, robotsLink, *browser);
        robots.Process();
    } catch (...) {
        g_theLog.Printf(LOG_ERROR, "CRobotsTxt::Process caught unexpected error\n");
    }
}
