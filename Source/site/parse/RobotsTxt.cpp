/*
 * Fetches a site's robots.txt into a temporary page built on a private copy of the link. Unless
 * the answer is a refusal or a miss, it runs the robots.txt compiler over the body file. The body
 * file is deleted after every outcome.
 */
#include "site/parse/RobotsTxt.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "site/download/IBrowserControl.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/parse/RepCompiler.h"

#include <cerrno>
#include <cstdio>

CRobotsTxt::CRobotsTxt(CSite& site, const CLink& robotsLink, IBrowserControl& browser)
    : m_site(site), m_browser(browser), m_link(std::make_unique<CLink>(robotsLink, kLinkOwn)),
      m_page(std::make_unique<CPage>(*m_link, &site)) {}

CRobotsTxt::~CRobotsTxt() = default;

void CRobotsTxt::Process() {
    const CPageHeaders headers = m_browser.DownloadPage(*m_page, 0);
    // Decisions go by the effective status, while the log shows the raw one.
    const int status = GetEffectiveStatus(headers.status);
    if (status == 401 || status == 403) {
        m_site.SetBlocked(true);
        g_theLog.Printf(LOG_PARSE, "CRobotsTxt::Process: blocked to all agents status=%d\n",
                        headers.status);
    } else if (status != 404) {
        // Every status other than 401, 403 and 404, success or server error alike, still parses
        // whatever body arrived.
        Parse();
    }
    // Whatever the answer, its body is not kept.
    DeleteBodyFile(m_browser, *m_page);
}

void CRobotsTxt::Parse() {
    const std::string fileName = m_browser.GetPageFileName(*m_page);
    g_theLog.Printf(LOG_PARSE, "\nCRobotsTxt::Parse %s (%s)\n", fileName.c_str(),
                    m_link->GetUrl().c_str());
    std::FILE* const file = m_browser.OpenBody(fileName);
    if (!file) {
        g_theLog.Printf(LOG_PARSE, "CFileHandle::fopen %s failed %d\n", fileName.c_str(), errno);
        return;
    }
    try {
        // Any rules the compiler added before a CError stays in the site; the file is closed below
        // in either case.
        CRepCompiler compiler(file, m_site);
        compiler.Parse();
    } catch (const CError&) {
        g_theLog.Printf(LOG_ERROR, "CRobotsTxt::Parse caught unexpected error\n");
    }
    if (std::fclose(file) != 0)
        g_theLog.Printf(LOG_PARSE, "CFileHandle::fclose failed %d\n", errno);
}
