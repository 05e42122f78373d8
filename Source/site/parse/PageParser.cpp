#include "site/parse/PageParser.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "site/download/IBrowserControl.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Web.h"
#include "site/parse/HtmlCompiler.h"
#include "site/parse/RobotsTxt.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>

namespace {

void Compile(CScannerInput input, CPage& page) {
    try {
        CHtmlCompiler compiler(input, page);
        compiler.Run();
    } catch (...) {
        g_theLog.Printf(LOG_ERROR, "CPage::Parse caught unexpected error\n");
    }
}

} // namespace

void CPageParser::ParseFile(CPage& page, const std::string& fileName) {
    std::optional<CPerfTimerScope> timer;
    if (g_theWeb)
        timer.emplace(g_theWeb->GetTimer(kTimerParseTagSoup));
    const char* const url = page.GetUrl().c_str();
    g_theLog.Printf(LOG_PARSE, "\nCPage::ParseFile %s (%s)\n", fileName.c_str(), url);
    if (const std::optional<std::string_view> held =
            g_theBrowserControl ? g_theBrowserControl->HeldBody(fileName) : std::nullopt) {
        Compile(*held, page);
        g_theLog.Printf(LOG_PARSE, "CPage:Parse filelen = %zu, held in memory\n", held->size());
    } else {
        std::FILE* const file = g_theBrowserControl ? g_theBrowserControl->OpenBody(fileName)
                                                    : std::fopen(fileName.c_str(), "r");
        if (!file) {
            const int error = errno;
            g_theLog.Printf(LOG_PARSE, "CFileHandle::fopen %s failed %d\n", fileName.c_str(),
                            error);
            g_theLog.Printf(LOG_PARSE, "CPage:Parse %s (%s) errno=%d failed: %s\n",
                            fileName.c_str(), url, error, "couldn't open file");
            return;
        }
        Compile(file, page);
        g_theLog.Printf(LOG_PARSE, "CPage:Parse filelen = %ld, feof = %d\n", std::ftell(file),
                        std::feof(file));
        if (std::fclose(file) != 0)
            g_theLog.Printf(LOG_PARSE, "CFileHandle::fclose failed %d\n", errno);
    }
    if (page.GetTitle().empty())
        page.SetTitle(page.GetUrl().View());
}

void CPageParser::ReadRobotsTxt(CSite& site, const CLink& robotsLink) {
    try {
        CRobotsTxt robots(site, robotsLink);
        robots.Process();
    } catch (...) {
        g_theLog.Printf(LOG_ERROR, "CRobotsTxt::Process caught unexpected error\n");
    }
}
