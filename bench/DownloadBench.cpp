// Download throughput from an in-process loopback server: the whole download
// layer (worker, GET, headers, body file with line-end conversion) for small
// pages and large bodies, and the bare HTTP client for comparison.
#include "foundation/AppHost.h"
#include "foundation/Prefs.h"
#include "harness/LoopbackServer.h"
#include "platform/HttpClient.h"
#include "site/download/PanelessBrowserControl.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Web.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// Counts body bytes without keeping them, so the bare client run measures the transfer alone and
// can still check that the whole body arrived.
class DiscardingSink : public HttpSink {
public:
    bool OnHead(const HttpResponse&) override { return true; }
    bool OnBody(const char*, size_t size) override {
        bytes += size;
        return true;
    }
    size_t bytes = 0;
};

// Times one full round trip through the download layer per iteration; contentType lets a text body
// and a binary body of the same size be compared.
void DownloadPage(benchmark::State& state, const char* contentType) {
    const size_t size = static_cast<size_t>(state.range(0));
    LoopbackServer server;
    server.On("/page", LoopbackReply::Generated(size, contentType));
    CPrefs prefs;
    CGlobalInstall<CPrefs> installPrefs(g_thePrefs, prefs);
    CWeb web;
    CGlobalInstall<CWeb> installWeb(g_theWeb, web);
    // The app state is set to crawling only around the downloads and goes back to idle after the
    // loop.
    g_appState = kAppCrawling;
    CPanelessBrowserControl control;
    control.Init();
    // One link serves every iteration; each iteration builds a fresh page from it, so no headers
    // or state carry over.
    const CLink link(kLinkAnchor, server.Url("/page"), nullptr);
    for (auto _ : state) {
        CPage page(link, nullptr);
        const CPageHeaders headers = control.DownloadPage(page, kRequestNoCacheWrite);
        // A wrong status, or a body longer or shorter than requested, stops the run with an error
        // instead of reporting a rate for a failed transfer.
        if (headers.status != 200 || static_cast<size_t>(headers.bytesReceived) != size) {
            state.SkipWithError("download failed");
            break;
        }
        // Removes the body file each iteration, so each download starts without the previous one's
        // file on disk.
        std::filesystem::remove(control.GetPageFileName(page));
    }
    // Bytes are iterations times the requested size: 50 iterations at 100 KB report 5,120,000
    // bytes. Items count pages.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    g_appState = kAppIdle;
}

// The same loopback GET through HttpClient alone, without page, headers model or body file, as a
// baseline for DownloadPage.
void HttpClientGet(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    LoopbackServer server;
    server.On("/page", LoopbackReply::Generated(size));
    HttpClient client("bench");
    HttpRequest request;
    request.url = server.Url("/page");
    for (auto _ : state) {
        // A fresh sink per iteration, so bytes counts only this transfer's body.
        DiscardingSink sink;
        const HttpResult result = client.Perform(request, sink);
        if (result.status != 200 || sink.bytes != size) {
            state.SkipWithError("transfer failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

} // namespace

// UseRealTime reports wall-clock time rather than the benchmark thread's CPU time, which would
// leave out time spent waiting on the server.
BENCHMARK_CAPTURE(DownloadPage, text, "text/html")
    ->Arg(10 * 1024)
    ->Arg(100 * 1024)
    ->Arg(16 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Binary bodies only at the smallest and largest sizes, enough to compare with the text runs.
BENCHMARK_CAPTURE(DownloadPage, binary, "application/octet-stream")
    ->Arg(10 * 1024)
    ->Arg(16 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(HttpClientGet)
    ->Arg(10 * 1024)
    ->Arg(16 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
