/*
 * Delays the next page: the deadline is the end of the browser's last download plus the PageDelay
 * preference. The loop polls the clock until that deadline passes, shows the whole seconds left,
 * and times itself on the given timer.
 */
#include "site/WaitBetweenPages.h"

#include "foundation/AppHost.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "foundation/StringTable.h"
#include "site/Clock.h"
#include "site/IBrowserControl.h"
#include "site/Link.h"
#include "site/Page.h"
#include "site/PerfTimer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {
constexpr uint64_t kPumpStepMs = 10;
}

void WaitBetweenPages(const CPage& page, const IBrowserControl& browser, CPerfTimer& timer) {
    CPerfTimerScope scope(timer);
    g_theLog.Printf(LOG_TRACE, "WaitBetweenPages: IN\n");
    const CLink* own = page.GetOwnLink();
    const int delay = g_thePrefs->PageDelay;
    if (own && own->GetScheme() != kSchemeFile && g_appState == kAppCrawling && delay > 0) {
        // For example, a download that ended at 5000 ms with a delay of 1500 gives until = 6500.
        // If that time has already passed, the loop body never runs.
        const uint64_t until = browser.GetEndOfLastDownload() + uint64_t(delay);
        g_theLog.Printf(LOG_TRACE, "WaitBetweenPages: now=%llu, wait till=%llu\n",
                        static_cast<unsigned long long>(Clock().NowMs()),
                        static_cast<unsigned long long>(until));
        int shown = -1;
        for (uint64_t now = Clock().NowMs(); now < until; now = Clock().NowMs()) {
            const int seconds = static_cast<int>((until - now) / 1000);
            // The status text changes only when the whole-second count changes, and never below
            // one second, so the last second shows no countdown.
            if (seconds != shown && seconds >= 1 && seconds <= 10000) {
                AppHost().SetStatusText(0, FormatResource(50006, seconds));
                shown = seconds;
            }
            // The pump only handles what is waiting; the sleep keeps the
            // processor free in between.
            const int step = static_cast<int>(std::min<uint64_t>(until - now, kPumpStepMs));
            if (AppHost().IsUiThread())
                AppHost().PumpPending(step);
            std::this_thread::sleep_for(std::chrono::milliseconds(step));
        }
    }
    g_theLog.Printf(LOG_TRACE, "WaitBetweenPages: OUT\n");
}
