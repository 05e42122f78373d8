/*
 * Runs a page's parse and check on a worker thread and waits for it with no time-out.
 */
#include "site/ParseThread.h"

#include "site/IBrowserControl.h"
#include "site/Page.h"

void CParseThread::Run() {
    m_page.ParseFile(m_browser.GetPageFileName(m_page));
    m_page.Check();
}

void ParseAndCheckPage(CPage& page, IBrowserControl& browser) {
    CParseThread thread(page, browser);
    thread.RunThread(CWorkerThread::kNoTimeout);
}
