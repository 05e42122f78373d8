// The GET of a page: on a download worker while the caller waits, or taken
// from the prefetch that the walk started while the page before was parsed.
#include "site/download/BrowserControl.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "site/download/DownloadPageThread.h"
#include "site/download/PrefetchThread.h"
#include "site/model/Link.h"
#include "site/model/Page.h"

#include <filesystem>
#include <system_error>
#include <utility>

CPageHeaders CBrowserControl::DownloadPage(CPage& page, int flags) {
    if (std::unique_ptr<CPrefetchThread> prefetch = TakePrefetchOf(page)) {
        if (prefetch->GetRequest() == MakeRequest(page, flags)) {
            prefetch->Wait();
            // What the download would have done to the model as it went.
            for (const std::string& url : prefetch->GetRedirects())
                MovePage(page, url);
            return prefetch->GetHeaders();
        }
        g_theLog.Printf(LOG_CRAWL, "CBrowserControl::DownloadPage prefetch of %s dropped\n",
                        page.GetUrl().c_str());
        Discard(std::move(prefetch));
    }
    CDownloadPageThread worker(*this, page, flags);
    worker.RunThread(RunnerTimeoutMs());
    return worker.GetHeaders();
}

void CBrowserControl::PrefetchPage(CPage& page, int flags) {
    DropPrefetch();
    const CLink* own = page.GetOwnLink();
    if (!m_client || !own || own->GetScheme() != kSchemeHttp)
        return;
    auto prefetch = std::make_unique<CPrefetchThread>(*this, page, MakeRequest(page, flags));
    try {
        prefetch->Start(RunnerTimeoutMs());
    } catch (const CError&) {
        // No worker to spare: the page is downloaded when it is collected.
        return;
    }
    g_theLog.Printf(LOG_CRAWL, "CBrowserControl::PrefetchPage %s\n", page.GetUrl().c_str());
    std::lock_guard lock(m_prefetchLock);
    m_prefetch = std::move(prefetch);
}

void CBrowserControl::DropPrefetch() {
    std::unique_ptr<CPrefetchThread> prefetch;
    {
        std::lock_guard lock(m_prefetchLock);
        prefetch = std::move(m_prefetch);
    }
    if (prefetch)
        Discard(std::move(prefetch));
}

std::unique_ptr<CPrefetchThread> CBrowserControl::TakePrefetchOf(const CPage& page) {
    std::lock_guard lock(m_prefetchLock);
    if (!m_prefetch || &m_prefetch->GetPage() != &page)
        return nullptr;
    return std::move(m_prefetch);
}

void CBrowserControl::Discard(std::unique_ptr<CPrefetchThread> prefetch) {
    prefetch->CancelOnce();
    try {
        prefetch->Wait();
    } catch (const CError& error) {
        g_theLog.Printf(LOG_CRAWL, "CBrowserControl::DropPrefetch: error %u\n", error.GetCode());
    }
    // Its body belongs to no page: the page's own download writes it anew.
    const std::string& fileName = prefetch->GetRequest().fileName;
    if (fileName.empty() || m_heldBodies.Release(fileName))
        return;
    std::error_code ignored;
    std::filesystem::remove(fileName, ignored);
}
