/*
 * Implements the parts of the download layer that need no browser pane. It makes the HTTP client,
 * runs HEAD requests, names and opens page body files, reads file links straight from disk and
 * drives the off-screen renderer for page pictures. The client exists only between Init and Close;
 * without it a HEAD request ends as kHttpFailed. Bodies go through m_heldBodies, so a name from
 * GetPageFileName may stand for memory, not a disk file, until WritePageFile writes it out. Each
 * HEAD request and each render that runs stamps m_endOfLastDownload through MarkEndOfDownload.
 */
#include "site/download/BrowserControl.h"

#include "foundation/AppHost.h"
#include "foundation/DateTime.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "foundation/UserAgent.h"
#include "platform/HttpClient.h"
#include "platform/SystemError.h"
#include "platform/Url.h"
#include "site/download/PrefetchThread.h"
#include "site/download/RedirectingTransfer.h"
#include "site/model/Clock.h"
#include "site/model/Link.h"
#include "site/model/Page.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>

namespace {

// The worker runner's own time-out comes this long after PageTimeout, so
// that the transfer's time-outs (900) speak first and the runner's cancel
// is only the last resort.
constexpr int kRunnerGraceMs = 5000;
// Longer extensions, or ones of other characters, make no file name here.
constexpr size_t kMaxBodyFileExtension = 8;

// The extension of the body file: that of the URL's path when it is a
// short run of ASCII letters and digits after the last "/", else "htm".
std::string BodyFileExtension(std::string_view address) {
    const std::optional<url::Parts> parts = url::crack(address);
    const std::string_view path = parts ? std::string_view(parts->path) : address;
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder name, not to the file.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return "htm";
    const std::string_view extension = path.substr(dot + 1);
    // rfind keeps only the last part: "x.tar.gz" gives "gz". "page." (empty) or a nine-character
    // extension falls back to "htm".
    const bool plain =
        !extension.empty() && extension.size() <= kMaxBodyFileExtension &&
        std::all_of(extension.begin(), extension.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
    return plain ? std::string(extension) : "htm";
}

// Negative values become 0 and values past INT_MAX become INT_MAX, so a clock step back or a huge
// file never yields a negative int.
int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX)); }

// Keeps the response head of a HEAD request.
class HeadSink : public HttpSink {
public:
    // Returning true lets the transfer go on, and OnBody throws away any bytes that arrive.
    bool OnHead(const HttpResponse& head) override {
        response = head;
        return true;
    }
    bool OnBody(const char*, size_t) override { return true; }
    HttpResponse response;
};

} // namespace

CBrowserControl::CBrowserControl() = default;

// Drops the prefetch first so that it ends before the members it was started from are destroyed.
CBrowserControl::~CBrowserControl() { DropPrefetch(); }

bool CBrowserControl::Init() {
    // Each call makes a new client that replaces any earlier one. A CA file set before Init is
    // applied here.
    m_client = std::make_unique<HttpClient>(GetUserAgent());
    if (!m_extraCaFile.empty())
        m_client->SetExtraCaFile(m_extraCaFile);
    return true;
}

// The prefetch is dropped while the client still exists. Afterwards m_client is null, so downloads
// report failure.
void CBrowserControl::Close() {
    DropPrefetch();
    m_client.reset();
    m_renderer.reset();
}

void CBrowserControl::SetPageRenderer(std::unique_ptr<IPageRenderer> renderer) {
    m_renderer = std::move(renderer);
}

// The path is kept so that a later Init applies it too. It is applied at once to a client that
// already exists.
void CBrowserControl::SetExtraCaFile(const std::string& path) {
    m_extraCaFile = path;
    if (m_client)
        m_client->SetExtraCaFile(path);
}

// The link and page live only for this call, so only the returned headers survive it. LoadPage
// comes from the derived pane class.
CPageHeaders CBrowserControl::LoadUrl(const std::string& url, int flags) {
    const CLink link(kLinkAnchor, url, nullptr);
    CPage page(link, nullptr);
    return LoadPage(page, flags);
}

int CBrowserControl::RunnerTimeoutMs() {
    // With PageTimeout 30000 the result is 35000. A negative sum clamps to 0.
    return ClampToInt(int64_t{g_thePrefs->PageTimeout} + kRunnerGraceMs);
}

// The status starts as kHttpFailed and is replaced only when a complete response head arrived.
// downloadTime covers failures too.
CPageHeaders CBrowserControl::DownloadHeaders(const std::string& url) {
    const uint64_t start = Clock().NowMs();
    CPerfTimerScope timer(m_downloadTimer);
    const long thread = static_cast<long>(gettid());
    g_theLog.Printf(LOG_CRAWL, "CBrowserControl::DownloadHeaders: IN url %s tid=%ld\n", url.c_str(),
                    thread);
    const std::optional<url::Parts> parts = url::crack(url);
    g_theLog.Printf(LOG_CRAWL, "CBrowserControl::DownloadHeaders: connecting to %s\n",
                    parts ? parts->host.c_str() : "");
    g_theLog.Printf(LOG_CRAWL, "CBrowserControl::DownloadHeaders: opening request HEAD %s\n",
                    parts ? (parts->path + parts->query).c_str() : url.c_str());

    CPageHeaders headers;
    headers.status = kHttpFailed;
    if (m_client) {
        HttpRequest request;
        request.headOnly = true;
        request.http10 = true;
        request.headers = {"Accept: */*"};
        request.timeoutMs = g_thePrefs->PageTimeout;
        // Alias tests run on the parse worker, which nobody cancels.
        request.cancelled = [] { return IsAppStopping(); };
        g_theLog.Printf(LOG_CRAWL, "CBrowserControl::DownloadHeaders: sending request\n");
        HeadSink sink;
        // Redirects are followed without a callback, so the page is not moved. GetHeaders gets the
        // first url, which becomes the location when the final response has no Location.
        const RedirectingResult outcome =
            PerformRedirecting(*m_client, request, url, sink, nullptr);
        g_theLog.Printf(LOG_CRAWL, "CBrowserControl::DownloadHeaders: getting headers\n");
        // Replaces the whole record, status included; downloadTime is set afterwards so the
        // replacement cannot lose it.
        if (outcome.result.headComplete)
            headers = GetHeaders(sink.response, url);
    }
    headers.downloadTime = ClampToInt(static_cast<int64_t>(Clock().NowMs() - start));
    g_theLog.Printf(LOG_CRAWL, "CBrowserControl::DownloadHeaders: OUT status %d tid=%ld\n",
                    headers.GetEffectiveStatus(), thread);
    MarkEndOfDownload();
    return headers;
}

// The name is derived, not stored, so every caller gets the same one for the same page object. An
// empty result means there is no file: a file URL with no local path, or no temporary folder.
std::string CBrowserControl::GetPageFileName(const CPage& page) const {
    const std::string_view address = page.GetUrl().View();
    const CLink* own = page.GetOwnLink();
    if (own && own->GetScheme() == kSchemeFile)
        return url::filePath(address).value_or(std::string());
    const std::string& folder = g_thePrefs->GetTempFolder();
    if (folder.empty())
        return {}; // no run folder: never write into the current folder
    // Enough room for the text of any pointer.
    char name[32];
    std::snprintf(name, sizeof name, "%p", static_cast<const void*>(&page));
    // The folder is joined with no separator, so it must already end in one, as in "/tmp/run/" +
    // "0x55d0c0a1b2c0" + ".htm". Names stay unique only among pages alive at the same time.
    return folder + name + "." + BodyFileExtension(address);
}

std::FILE* CBrowserControl::OpenBody(const std::string& fileName) {
    // A held body wins over a file of the same name on disk; the result is null when neither
    // exists.
    std::FILE* const held = m_heldBodies.Open(fileName);
    return held ? held : std::fopen(fileName.c_str(), "r");
}

std::optional<std::string_view> CBrowserControl::HeldBody(const std::string& fileName) const {
    return m_heldBodies.View(fileName);
}

std::string CBrowserControl::WritePageFile(const CPage& page) {
    const std::string fileName = GetPageFileName(page);
    // Failure is only logged; the name is still returned for the caller to use.
    if (!fileName.empty() && !m_heldBodies.WriteOut(fileName))
        g_theLog.Printf(LOG_CRAWL, "CFileHandle::fopen %s failed %d\n", fileName.c_str(),
                        static_cast<int>(sys::Win32CodeFromErrno(errno)));
    return fileName;
}

bool CBrowserControl::ReleasePageBody(const CPage& page) {
    return m_heldBodies.Release(GetPageFileName(page));
}

// Reads the stat data only, never the contents. Only regular files and folders count as found.
CPageHeaders CBrowserControl::ReadLocalFile(const CPage& page) const {
    CPageHeaders headers;
    headers.downloadTime = 0;
    const std::optional<std::string> path = url::filePath(page.GetUrl().View());
    struct stat status {};
    // A device or a pipe is no page: reading one could block or never end.
    if (!path || ::stat(path->c_str(), &status) != 0 ||
        !(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))) {
        headers.status = kStatusNotFound;
        return headers;
    }
    headers.status = kStatusOk;
    // Both counts are the file size, since nothing goes over the wire.
    headers.contentLength = headers.bytesReceived = ClampToInt(status.st_size);
    // Adds the nanoseconds in 100-ns ticks: tv_nsec 500000000 adds 5000000 ticks, half a second.
    headers.lastModified = UnixTimeToFileTime(status.st_mtim.tv_sec) +
                           static_cast<uint64_t>(status.st_mtim.tv_nsec) / 100;
    headers.mimeType.Assign(GetMimeTypeOfPath(*path));
    return headers;
}

QImage CBrowserControl::SnapPage(CPage&, const CPageHeaders&, int) { return {}; }

// A substring match: "text/html" and "image/png" qualify, "application/pdf" does not.
bool CBrowserControl::RendersOffscreen(std::string_view mimeType) const {
    return m_renderer && g_thePrefs->OffscreenThumbs.Get() &&
           (mimeType.find("text/") != std::string_view::npos ||
            mimeType.find("image/") != std::string_view::npos);
}

void CBrowserControl::NoteSnapped(const CPage& page, std::string_view mimeType,
                                  const QImage& picture) {
    // Stamps the end of a download even when the picture is null; only a real picture is logged.
    MarkEndOfDownload();
    if (!picture.isNull())
        g_theLog.Printf(LOG_CRAWL, "CBrowserControl::SnapPage snapped %s mime=%.*s\n",
                        page.GetUrl().c_str(), static_cast<int>(mimeType.size()), mimeType.data());
}

QImage CBrowserControl::RenderOffscreen(const CPage& page, std::string_view mimeType) {
    if (!RendersOffscreen(mimeType))
        return {};
    // Runs synchronously on the calling thread.
    QImage picture = m_renderer->RenderPage(std::string(page.GetUrl().View()));
    NoteSnapped(page, mimeType, picture);
    return picture;
}

uint64_t CBrowserControl::StartSnap(CPage& page, const CPageHeaders& headers, int) {
    // The engine fetches the page itself, beside the crawl's own requests.
    if (g_thePrefs->PageDelay > 0 || !RendersOffscreen(headers.mimeType.View()))
        return 0;
    return m_renderer->StartPage(std::string(page.GetUrl().View()));
}

bool CBrowserControl::IsSnapDone(uint64_t number) const {
    // Without a renderer it reports done, so a caller polling for the picture never waits forever.
    return !m_renderer || m_renderer->IsPageDone(number);
}

QImage CBrowserControl::TakeSnap(uint64_t number, const CPage& page) {
    if (!m_renderer)
        return {};
    QImage picture = m_renderer->TakePage(number);
    // Logs with the MIME type from the page's own headers, not the headers passed to StartSnap.
    NoteSnapped(page, page.GetHeaders().mimeType.View(), picture);
    return picture;
}

void CBrowserControl::DropSnaps() {
    if (m_renderer)
        m_renderer->DropPages();
}

void CBrowserControl::AddRenderedLinks(CPage&, IWalkContext&) {}

void CBrowserControl::DeleteCacheEntry(const std::string&) {}

void CBrowserControl::WaitLoaded(CPage&) {}

// Without a pane every file may be shown in full.
bool CBrowserControl::CanShowFullPage(const std::string&, std::string&) { return true; }

// Without a pane no URL has a loaded document.
bool CBrowserControl::HasDocument(const std::string&) { return false; }

// Stored atomically because GetEndOfLastDownload may read it from another thread.
void CBrowserControl::MarkEndOfDownload() { m_endOfLastDownload = Clock().NowMs(); }
