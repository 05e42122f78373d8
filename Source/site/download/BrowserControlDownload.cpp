// The body of a GET, run on the download worker: the response head becomes
// the page's new headers, the body streams into the page's file (or is held
// in memory when small), each redirect is reported to the page.
#include "site/download/BrowserControl.h"

#include "foundation/AppHost.h"
#include "foundation/DateTime.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "platform/HttpClient.h"
#include "platform/SystemError.h"
#include "platform/Url.h"
#include "site/download/BodyFile.h"
#include "site/download/RedirectingTransfer.h"
#include "site/model/Clock.h"
#include "site/model/ContentKind.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Web.h"

#include <algorithm>
#include <cerrno>
#include <climits>

namespace {

// The request headers are at most this long, the blank line included.
constexpr size_t kMaxRequestHeaders = 2114;

// How the fetch ended when it ended early on purpose.
enum class EarlyEnd { None, NotModified, UnknownType, Stopped, FileFailed, TooLong };

// The final response of a GET: its head decides whether the body is wanted
// at all; the body goes into the page's file.
class PageSink : public HttpSink {
public:
    PageSink(CHeldBodies& held, const CPageRequest& request)
        : m_held(held), m_request(request), m_now(GetCurrentFileTime()),
          m_body(CBodyFile::kMaxBodyBytes, held.Room(), held.TakeSpare()) {}

    bool OnHead(const HttpResponse& response) override {
        headers = CBrowserControl::GetHeaders(response, m_request.url);
        if (headers.contentLength == 0)
            headers.contentLength = m_request.storedContentLength;
        if ((m_request.flags & kRequestKnownTypesOnly) &&
            !IsKnownMimeType(headers.mimeType.View()) &&
            !IsKnownMimeType(m_request.effectiveMimeType)) {
            end = EarlyEnd::UnknownType;
            headers.status = headers.GetEffectiveStatus();
            return false;
        }
        if ((m_request.flags & kRequestRecheck) && IsNotModified()) {
            end = EarlyEnd::NotModified;
            headers.status = kStatusNotModified;
            return false;
        }
        g_theLog.Printf(LOG_CRAWL, "CBrowserControl::DownloadPage2 reading body\n");
        const std::string& fileName = m_request.fileName;
        // This download's body replaces the one held from an earlier one.
        m_held.Release(fileName);
        if (!m_body.Open(fileName)) {
            g_theLog.Printf(LOG_CRAWL, "CFileHandle::fopen %s failed %d\n", fileName.c_str(),
                            static_cast<int>(sys::Win32CodeFromErrno(errno)));
            return Fail(EarlyEnd::FileFailed);
        }
        m_body.SetText(IsTextMimeType(headers.mimeType.View()),
                       headers.charset.View().find("16") != std::string_view::npos);
        m_body.ExpectSize(headers.contentLength);
        return true;
    }

    bool OnBody(const char* data, size_t size) override { return Took(m_body.Add(data, size)); }

    // Writes the last chunk and closes the file (a stop seen or a failed
    // write then decides the status).
    void Finish() {
        if (end != EarlyEnd::None && end != EarlyEnd::TooLong)
            return;
        Took(m_body.Finish());
        if (m_body.IsInMemory())
            m_held.Hold(m_request.fileName, m_body.TakeMemory());
    }

    int64_t BytesReceived() const { return m_body.GetBytesReceived(); }

    CPageHeaders headers;
    EarlyEnd end = EarlyEnd::None;

private:
    // A re-checked page that was fine, has the same date, has not expired
    // and is not marked as changed keeps its body.
    bool IsNotModified() const {
        return GetEffectiveStatus(m_request.storedStatus) == kStatusOk &&
               headers.lastModified == m_request.storedLastModified &&
               m_now < m_request.storedExpires && !m_request.markedChanged;
    }

    bool Took(CBodyFile::Result result) {
        if (result == CBodyFile::kStopped)
            return Fail(EarlyEnd::Stopped);
        if (result == CBodyFile::kWriteFailed)
            return Fail(EarlyEnd::FileFailed);
        if (result == CBodyFile::kFull) {
            // The page keeps its status with the start of its body.
            g_theLog.Printf(LOG_CRAWL, "CBrowserControl::DownloadPage2 body cut after %lld bytes\n",
                            static_cast<long long>(CBodyFile::kMaxBodyBytes));
            end = EarlyEnd::TooLong;
            return false;
        }
        return true;
    }

    bool Fail(EarlyEnd why) {
        end = why;
        headers.status = kHttpNoStatus;
        if (why == EarlyEnd::Stopped)
            headers.status = kStatusNotVisited;
        return false;
    }

    CHeldBodies& m_held;
    const CPageRequest& m_request;
    const uint64_t m_now;
    CBodyFile m_body;
};

// "Accept" and, for a link found on a page, "Referer" with that page's
// address in its wire form, so that no line end or blank goes out raw.
std::vector<std::string> RequestHeaders(const CPage& page) {
    std::vector<std::string> lines{"Accept: */*"};
    const CLink* own = page.GetOwnLink();
    const CPage* source = own ? own->GetSourcePage() : nullptr;
    if (source) {
        const std::string_view from = source->GetUrl().View();
        const std::string referer =
            "Referer: " + url::toRequestUri(from).value_or(url::escapeUnsafe(from));
        // The header block ends with an empty line: CR LF after each line.
        if (lines[0].size() + 2 + referer.size() + 2 + 2 <= kMaxRequestHeaders)
            lines.push_back(referer);
    }
    return lines;
}

} // namespace

// A redirect gives the page's own link an alias, which the program's link
// registry learns at once, so that links to the new address find the page.
void CBrowserControl::MovePage(CPage& page, const std::string& newUrl) {
    page.OnRedirect(newUrl);
    if (g_theWeb && page.GetOwnLink() && page.GetAltLink())
        g_theWeb->RegisterLink(*page.GetOwnLink());
}

CPageRequest CBrowserControl::MakeRequest(const CPage& page, int flags) const {
    CPageRequest request;
    request.url = page.GetUrl().View();
    request.headers = RequestHeaders(page);
    request.fileName = GetPageFileName(page);
    request.flags = flags;
    request.timeoutMs = g_thePrefs->PageTimeout;
    const CPageHeaders& stored = page.GetHeaders();
    request.storedStatus = stored.status;
    request.storedContentLength = stored.contentLength;
    request.storedLastModified = stored.lastModified;
    request.storedExpires = stored.expires;
    request.markedChanged = page.HasFlag(kPageChanged);
    if (flags & kRequestKnownTypesOnly)
        request.effectiveMimeType = page.GetEffectiveMimeType().View();
    return request;
}

CPageHeaders CBrowserControl::DownloadPage2(CPage& page, int flags,
                                            const std::atomic<bool>* cancelled) {
    const CLink* own = page.GetOwnLink();
    if (own && own->GetScheme() == kSchemeFile) {
        CPerfTimerScope timer(m_downloadTimer);
        g_theLog.Printf(LOG_CRAWL, "CBrowserControl::DownloadPage2 IN %s\n", page.GetUrl().c_str());
        return ReadLocalFile(page);
    }
    return FetchPage(
        MakeRequest(page, flags), [cancelled] { return cancelled && cancelled->load(); },
        [&page](const std::string& newUrl) { MovePage(page, newUrl); });
}

CPageHeaders CBrowserControl::FetchPage(const CPageRequest& page,
                                        const std::function<bool()>& cancelled,
                                        const std::function<void(const std::string&)>& onRedirect) {
    const uint64_t start = Clock().NowMs();
    CPerfTimerScope timer(m_downloadTimer);
    const std::string& url = page.url;
    g_theLog.Printf(LOG_CRAWL, "CBrowserControl::DownloadPage2 IN %s\n", url.c_str());

    CPageHeaders headers;
    if (!m_client) {
        headers.status = kHttpFailed;
    } else {
        HttpRequest request;
        request.headers = page.headers;
        request.timeoutMs = page.timeoutMs;
        request.cancelled = cancelled;
        g_theLog.Printf(LOG_CRAWL, "CBrowserControl::DownloadPage2 sending request\n");

        PageSink sink(m_heldBodies, page);
        const RedirectingResult outcome = PerformRedirecting(
            *m_client, request, url, sink,
            [&onRedirect](const std::string& newUrl, int) { onRedirect(newUrl); });
        const HttpResult& result = outcome.result;
        if (sink.end == EarlyEnd::None && !result.headComplete) {
            headers.status = result.status;
            g_theLog.Printf(LOG_CRAWL, "CBrowserControl::DownloadPage2 failed %s\n",
                            result.error.c_str());
        } else {
            sink.Finish();
            headers = sink.headers;
            // A body broken off by the user's stop ends as a stop seen
            // after a chunk would; any other break is a failed read.
            if (sink.end == EarlyEnd::None && !result.completed) {
                headers.status = kHttpReadFailed;
                if (result.cancelled && IsAppStopping())
                    headers.status = kStatusNotVisited;
            }
        }
        if (outcome.lastRedirectStatus)
            headers.redirectStatus = outcome.lastRedirectStatus;
        headers.bytesReceived = static_cast<int>(std::min<int64_t>(sink.BytesReceived(), INT_MAX));
    }
    headers.downloadTime = static_cast<int>(std::min<uint64_t>(Clock().NowMs() - start, INT_MAX));
    g_theLog.Printf(LOG_CRAWL, "CBrowserControl::DownloadPage2 OUT %s status=%d\n", url.c_str(),
                    headers.GetEffectiveStatus());
    MarkEndOfDownload();
    return headers;
}
