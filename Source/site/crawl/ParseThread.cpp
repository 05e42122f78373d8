/*
 * Runs the parse and check of one downloaded page on a worker thread: ParseAndCheckPage runs a
 * CParseThread without time-out, whose Run parses the body file named by the walk's download layer
 * through the installed parser, then checks the page.
 */
#include "site/crawl/ParseThread.h"

#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "site/crawl/IPageChecker.h"
#include "site/download/IBrowserControl.h"
#include "site/model/IWalkContext.h"
#include "site/model/Page.h"
#include "site/parse/IPageParser.h"

void CParseThread::Run() {
    // The check runs only after the parse, so it reads the status the page has once parsed.
    ParsePageFile(m_page, m_walk.GetBrowser()->GetPageFileName(m_page), m_walk);
    Check();
}

void CParseThread::Check() {
    g_theLog.Printf(LOG_TRACE, "CPage::Check IN %s\n", m_page.GetUrl().c_str());
    {
        CPerfTimerScope timer(m_walk.GetTimer(kTimerCheck));
        const int status = m_page.GetReportedStatus();
        if ((status == kStatusOk || status == kStatusHtmlError) && g_thePrefs->ParseJavaScript &&
            g_thePageChecker)
            g_thePageChecker->Check(m_page, m_walk);
    }
    g_theLog.Printf(LOG_TRACE, "CPage::Check OUT %s\n", m_page.GetUrl().c_str());
}

void ParseAndCheckPage(CPage& page, IWalkContext& walk) {
    CParseThread thread(page, walk);
    thread.RunThread(CWorkerThread::kNoTimeout);
}

void ParsePageFile(CPage& page, const std::string& fileName, IWalkContext& walk) {
    if (g_thePageParser)
        g_thePageParser->ParseFile(page, fileName, walk);
    else
        g_theLog.Printf(LOG_ERROR, "CPage::ParseFile: no page parser for %s\n", fileName.c_str());
}
