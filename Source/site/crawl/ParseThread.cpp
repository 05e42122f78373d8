#include "site/crawl/ParseThread.h"

#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "site/crawl/IPageChecker.h"
#include "site/download/IBrowserControl.h"
#include "site/model/Page.h"
#include "site/model/Web.h"
#include "site/parse/IPageParser.h"

void CParseThread::Run() {
    ParsePageFile(m_page, m_browser.GetPageFileName(m_page));
    Check();
}

void CParseThread::Check() {
    g_theLog.Printf(LOG_TRACE, "CPage::Check IN %s\n", m_page.GetUrl().c_str());
    {
        CPerfTimerScope timer(m_web.GetTimer(kTimerCheck));
        const int status = m_page.GetReportedStatus();
        if ((status == kStatusOk || status == kStatusHtmlError) && g_thePrefs->ParseJavaScript &&
            g_thePageChecker)
            g_thePageChecker->Check(m_page);
    }
    g_theLog.Printf(LOG_TRACE, "CPage::Check OUT %s\n", m_page.GetUrl().c_str());
}

void ParseAndCheckPage(CWeb& web, CPage& page, IBrowserControl& browser) {
    CParseThread thread(web, page, browser);
    thread.RunThread(CWorkerThread::kNoTimeout);
}

void ParsePageFile(CPage& page, const std::string& fileName) {
    if (g_thePageParser)
        g_thePageParser->ParseFile(page, fileName);
    else
        g_theLog.Printf(LOG_ERROR, "CPage::ParseFile: no page parser for %s\n", fileName.c_str());
}
