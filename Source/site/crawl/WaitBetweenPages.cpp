/*
 * Blocks until the preference's delay has passed since the browser's last download ended, polling
 * the clock inside WaitPumping and showing the whole seconds left in the status bar; the scope
 * object charges the elapsed time to the given timer.
 */
#include "site/crawl/WaitBetweenPages.h"

#include "foundation/AppHost.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "foundation/StringTable.h"
#include "foundation/WaitPumping.h"
#include "site/download/IBrowserControl.h"
#include "site/model/Clock.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/PerfTimer.h"

#include <algorithm>
#include <chrono>
#include <thread>

void WaitBetweenPages(const CPage& page, const IBrowserControl& browser, CPerfTimer& timer) {
    CPerfTimerScope scope(timer);
    g_theLog.Printf(LOG_TRACE, "WaitBetweenPages: IN\n");
    const CLink* own = page.GetOwnLink();
    const int delay = g_thePrefs->PageDelay;
    if (own && own->GetScheme() != kSchemeFile && g_appState == kAppCrawling && delay > 0) {
        // An absolute clock time in milliseconds: for example, a download that ended at 5000 with
        // a delay of 1500 gives 6500.
        const uint64_t until = browser.GetEndOfLastDownload() + uint64_t(delay);
        g_theLog.Printf(LOG_TRACE, "WaitBetweenPages: now=%llu, wait till=%llu\n",
                        static_cast<unsigned long long>(Clock().NowMs()),
                        static_cast<unsigned long long>(until));
        // Starts at -1 so that the first count of seconds always updates the status text.
        int shown = -1;
        // Only the time ends the delay, neither Stop nor closing the window.
        const std::exception_ptr pumpError = WaitPumping([&](std::chrono::milliseconds step) {
            const uint64_t now = Clock().NowMs();
            if (now >= until)
                return true;
            // Division truncates, so 2999 ms left shows 2, and under 1000 ms the text is not
            // changed.
            const int seconds = static_cast<int>((until - now) / 1000);
            if (seconds != shown && seconds >= 1 && seconds <= 10000) {
                AppHost().SetStatusText(0, FormatResource(50006, seconds));
                shown = seconds;
            }
            // Clipped to the time left, so the wait ends at until rather than up to a whole step
            // later.
            std::this_thread::sleep_for(
                std::min(step, std::chrono::milliseconds(static_cast<int64_t>(until - now))));
            return false;
        });
        // An exception from the pump is rethrown only after the wait has ended.
        if (pumpError)
            std::rethrow_exception(pumpError);
    }
    g_theLog.Printf(LOG_TRACE, "WaitBetweenPages: OUT\n");
}
