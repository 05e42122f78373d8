#pragma once
// A download worker that runs while its caller goes on: the GET of the page
// the walk collects next, made while the current page is parsed. It reads
// nothing of the model; its answer and redirects wait for whoever takes them.
#include "foundation/WorkerThread.h"
#include "site/download/PageRequest.h"
#include "site/model/PageHeaders.h"

#include <atomic>
#include <string>
#include <vector>

class CBrowserControl;
class CPage;

class CPrefetchThread : public CWorkerThread {
public:
    // page only names the page the request was taken from; it is never read.
    CPrefetchThread(CBrowserControl& control, const CPage& page, CPageRequest request)
        : m_control(control), m_page(page), m_request(std::move(request)) {}

    const CPage& GetPage() const { return m_page; }
    const CPageRequest& GetRequest() const { return m_request; }
    // After Wait(): the answer, and each address a redirect gave, in order.
    const CPageHeaders& GetHeaders() const { return m_headers; }
    const std::vector<std::string>& GetRedirects() const { return m_redirects; }

protected:
    void Run() override;
    void Cancel() override { m_cancelled = true; }

private:
    CBrowserControl& m_control;
    const CPage& m_page;
    const CPageRequest m_request;
    std::atomic<bool> m_cancelled{false};
    CPageHeaders m_headers;
    std::vector<std::string> m_redirects;
};
