/*
 * The worker's body is one DownloadPage2 call, cancelled through m_cancelled.
 */
#include "site/download/DownloadPageThread.h"

#include "site/download/BrowserControl.h"

void CDownloadPageThread::Run() {
    m_headers = m_control.DownloadPage2(m_page, m_flags, &m_cancelled);
}
