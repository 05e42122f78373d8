#include "foundation/AppHost.h"

#include <cstdio>

std::atomic<int> g_appState{kAppStarting};

bool IsAppStopping() {
    const int state = g_appState.load(std::memory_order_relaxed);
    return state == kAppStopping || state == kAppExiting;
}

namespace {

// Serves programs without a window (benchmarks, tools): messages go to
// stderr and every question is answered with its negative button, so that
// nothing proceeds on an answer nobody gave.
class CHeadlessHost final : public IAppHost {
public:
    bool IsUiThread() const override { return false; }
    void PumpPending(int) override {}
    void SetStatusText(int, const std::string&) override {}
    void SetProgress(int, int) override {}
    int MessageBox(unsigned flags, const std::string& text) override {
        std::fprintf(stderr, "%s\n", text.c_str());
        switch (flags & MB_TYPEMASK) {
        case MB_OK: return IDOK;
        case MB_YESNO: return IDNO;
        default: return IDCANCEL;
        }
    }
    std::string BrowserUserAgent() const override { return {}; }
    bool IsAutomapRun() const override { return false; }
    bool IsUnitTestRun() const override { return false; }
};

CHeadlessHost g_headlessHost;
std::atomic<IAppHost*> g_host{nullptr};

} // namespace

IAppHost& AppHost() {
    IAppHost* host = g_host.load(std::memory_order_acquire);
    return host ? *host : g_headlessHost;
}

void SetAppHost(IAppHost* host) { g_host.store(host, std::memory_order_release); }
