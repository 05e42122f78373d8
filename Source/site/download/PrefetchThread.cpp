#include "site/download/PrefetchThread.h"

#include "foundation/AppHost.h"
#include "site/download/BrowserControl.h"

void CPrefetchThread::Run() {
    // Nobody waits for this worker while the page before is parsed, so a
    // stop reaches it through the state, as it reaches the parse's HEADs.
    m_headers = m_control.FetchPage(
        m_request, [this] { return m_cancelled.load() || IsAppStopping(); },
        [this](const std::string& url) { m_redirects.push_back(url); });
}
