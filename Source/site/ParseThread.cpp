#include "site/ParseThread.h"

#include "site/IBrowserControl.h"
#include "site/Page.h"

void CParseThread::Run() {
    m_page.ParseFile(g_theBrowserControl->GetPageFileName(m_page));
    m_page.Check();
}

void ParseAndCheckPage(CPage& page) {
    CParseThread thread(page);
    thread.RunThread(CWorkerThread::kNoTimeout);
}
