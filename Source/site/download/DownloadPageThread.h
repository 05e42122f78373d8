#pragma once
// The download worker: one GET of a page while the calling thread waits.
#include "foundation/WorkerThread.h"
#include "site/model/PageHeaders.h"

#include <atomic>

class CBrowserControl;
class CPage;

class CDownloadPageThread : public CWorkerThread {
public:
    CDownloadPageThread(CBrowserControl& control, CPage& page, int flags)
        : m_control(control), m_page(page), m_flags(flags) {}

    const CPageHeaders& GetHeaders() const { return m_headers; }

protected:
    void Run() override;
    // The transfer sees the request within about a second, also while the
    // server says nothing.
    void Cancel() override { m_cancelled = true; }

private:
    CBrowserControl& m_control;
    CPage& m_page;
    int m_flags;
    std::atomic<bool> m_cancelled{false};
    CPageHeaders m_headers;
};
