#pragma once
// The download layer: the program's one gateway to the web. It fetches pages
// over HTTP and HTTPS (and local files from the file system), writes each
// body into a local file (a small one is held in memory until a reader needs
// the file), turns the response into a CPageHeaders record and
// reports redirects to the page. Failures never throw out of it: they come
// back as the status of the returned headers. The shell's browser-pane
// control derives from it and adds what needs the pane.
#include "site/download/HeldBodies.h"
#include "site/download/IBrowserControl.h"
#include "site/download/IPageRenderer.h"
#include "site/download/PageRequest.h"
#include "site/model/PerfTimer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class CPrefetchThread;
class HttpClient;
struct HttpResponse;

class CBrowserControl : public IBrowserControl {
public:
    CBrowserControl();
    ~CBrowserControl() override;
    CBrowserControl(const CBrowserControl&) = delete;
    CBrowserControl& operator=(const CBrowserControl&) = delete;

    // Opens the HTTP client with the user agent the UserAgent setting
    // chooses; false when it cannot be made.
    virtual bool Init();
    // Releases what Init made and the page renderer; downloads fail with
    // 503 afterwards.
    virtual void Close();
    // The off-screen renderer of page pictures. It lives above the model, so
    // whoever makes the download layer hands it one; none: no pictures.
    void SetPageRenderer(std::unique_ptr<IPageRenderer> renderer);

    // Shows url in the pane through a temporary page; returns its headers.
    CPageHeaders LoadUrl(const std::string& url, int flags) override;
    // Downloads the page and shows it in the pane.
    virtual CPageHeaders LoadPage(CPage& page, int flags) = 0;

    // Runs the GET on a download worker within the PageTimeout setting, or
    // takes the result of the page's prefetch when it made the same request.
    CPageHeaders DownloadPage(CPage& page, int flags) override;
    // Starts the GET of an http or https page on a download worker and
    // returns at once. The transfer reads nothing of the model, and nothing
    // of its answer reaches the model until DownloadPage takes it: its
    // redirects are kept and reported to the page then. One prefetch at a
    // time; a new one drops the one before.
    void PrefetchPage(CPage& page, int flags) override;
    // Cancels a prefetch not taken, waits for its end and removes its body.
    void DropPrefetch() override;
    // A HEAD request; every failure before a response gives 503.
    CPageHeaders DownloadHeaders(const std::string& url) override;
    // For a file link the file itself; otherwise a file in the run's
    // temporary folder named after the page object.
    std::string GetPageFileName(const CPage& page) const override;
    // Small bodies are held in memory (CHeldBodies) until released.
    std::FILE* OpenBody(const std::string& fileName) override;
    std::optional<std::string_view> HeldBody(const std::string& fileName) const override;
    std::string WritePageFile(const CPage& page) override;
    bool ReleasePageBody(const CPage& page) override;
    // The base has no window to capture: no picture.
    QImage SnapPage(CPage& page, const CPageHeaders& headers, int flags) override;
    // The off-screen pictures SnapPage would take, several at once, while no
    // server-load delay has to be kept between the requests.
    uint64_t StartSnap(CPage& page, const CPageHeaders& headers, int flags) override;
    bool IsSnapDone(uint64_t number) const override;
    QImage TakeSnap(uint64_t number, const CPage& page) override;
    void DropSnaps() override;
    void AddRenderedLinks(CPage& page, IWalkContext& walk) override;
    uint64_t GetEndOfLastDownload() const override { return m_endOfLastDownload.load(); }

    // What the pane overrides; without a pane there is nothing to do.
    virtual void DeleteCacheEntry(const std::string& url);
    virtual void WaitLoaded(CPage& page);
    virtual bool CanShowFullPage(const std::string& file, std::string& mimeType);
    virtual bool HasDocument(const std::string& url);

    // The body of a GET, on the download worker. cancelled (may be null) is
    // the worker's cancel request.
    CPageHeaders DownloadPage2(CPage& page, int flags, const std::atomic<bool>* cancelled);
    // The GET of a request, on a worker: redirects go to onRedirect with
    // each new canonical address; cancelled is polled during the transfer.
    CPageHeaders FetchPage(const CPageRequest& request, const std::function<bool()>& cancelled,
                           const std::function<void(const std::string&)>& onRedirect);
    // Moves the page to the address a redirect gave it.
    static void MovePage(CPage& page, const std::string& newUrl);

    // The headers record of a response to a request for url.
    static CPageHeaders GetHeaders(const HttpResponse& response, const std::string& url);

    // Runs around every GET and HEAD while logging is on ("Download:").
    CPerfTimer& GetDownloadTimer() { return m_downloadTimer; }
    // Trusts a test's own certificate authority besides the system's.
    void SetExtraCaFile(const std::string& path);

protected:
    // The page rendered off screen, when the OffscreenThumbs setting is on
    // and the MIME type is text or an image; null otherwise. Counts as the
    // end of a download.
    QImage RenderOffscreen(const CPage& page, std::string_view mimeType);
    // Whether RenderOffscreen applies to the MIME type.
    bool RendersOffscreen(std::string_view mimeType) const;

    // Records now as the end of the last download.
    void MarkEndOfDownload();

private:
    void NoteSnapped(const CPage& page, std::string_view mimeType, const QImage& picture);
    CPageHeaders ReadLocalFile(const CPage& page) const;
    CPageRequest MakeRequest(const CPage& page, int flags) const;
    // The worker runner's time-out of a GET: after the transfer's own.
    static int RunnerTimeoutMs();
    // The prefetch of the page, when one was started for it; null otherwise.
    std::unique_ptr<CPrefetchThread> TakePrefetchOf(const CPage& page);
    // Waits for the prefetch's end and forgets its result and body.
    void Discard(std::unique_ptr<CPrefetchThread> prefetch);

    std::unique_ptr<HttpClient> m_client;
    std::unique_ptr<IPageRenderer> m_renderer;
    std::string m_extraCaFile;
    std::atomic<uint64_t> m_endOfLastDownload{0};
    CPerfTimer m_downloadTimer;
    CHeldBodies m_heldBodies;
    // DownloadPage may run on a parse worker (the checker fetches inline
    // targets) while the walk starts a prefetch: the slot is guarded.
    std::mutex m_prefetchLock;
    std::unique_ptr<CPrefetchThread> m_prefetch;
};

// The content type of a file name or URL path by its extension: the table's
// type, else "text/javascript" for ".js" and "text/html" for anything else.
std::string GetMimeTypeOfPath(const std::string& path);
