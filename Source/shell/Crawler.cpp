#include "shell/Crawler.h"

#include "checking/RuleSet.h"
#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/MemoryCheck.h"
#include "foundation/PageStatus.h"
#include "foundation/Prefs.h"
#include "foundation/Progress.h"
#include "foundation/ReportCurrentException.h"
#include "foundation/StringTable.h"
#include "shell/AppStateFunctions.h"
#include "shell/DialogEx.h"
#include "shell/ShellUi.h"
#include "site/download/BrowserControl.h"
#include "site/download/IBrowserControl.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace {

constexpr unsigned kIdsDrawing = 50013;
// The load flag passed to ShowInBrowser after a crawl, so that the map is only navigated to,
// without waiting.
constexpr int kLoadShowOnly = 0x200;

using Clock = std::chrono::steady_clock;

int64_t MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The timer's total is divided by a million to give milliseconds, then narrowed to int for the
// log.
int Milliseconds(const CPerfTimer& timer) { return static_cast<int>(timer.Total() / 1000000); }

// The start page was fetched, or found unchanged: an HTTP error, a transfer
// failure or a page never visited leaves nothing worth a map or a save.
bool StartPageReached(const CSite& site) {
    const CPage* home = site.GetHomePage();
    if (!home)
        return false;
    const int status = home->GetStatus();
    // For example, 200 or 304 passes, and 404 fails; statuses above kStatusNotVisited also pass.
    return status >= 200 && (status < 400 || status > kStatusNotVisited);
}

// Ends the busy state the drawing began, on every way out.
class CBusyScope {
public:
    void Begin() {
        BeginBusyState(true);
        m_begun = true;
    }
    // Ends the busy state only if Begin ran, so leaving before Begin (or by an exception thrown
    // earlier) does not end a state that was never begun.
    ~CBusyScope() {
        if (m_begun)
            EndBusyState();
    }

private:
    bool m_begun = false;
};

} // namespace

CCrawler::CCrawler(std::string url, IDocumentMaps& maps, Traverse traverse)
    : m_url(std::move(url)), m_maps(maps), m_traverse(std::move(traverse)) {
    // Without a given walk, the crawl traverses the program's web.
    if (!m_traverse)
        m_traverse = [](std::unique_ptr<CLink> start, TraverseMode mode, TraverseKind kind) {
            g_theWeb->Traverse(std::move(start), mode, kind);
        };
}

std::pair<TraverseMode, TraverseKind> CCrawler::TraverseArguments(CrawlKind kind,
                                                                  TraverseMode current) {
    // A new crawl always walks the main site as new; an update rechecks with the mode of the walk
    // already built.
    if (kind == kCrawlUpdate)
        return {current, kKindRecheck};
    return {kModeMainSite, kKindNew};
}

bool CCrawler::Crawl(CrawlKind kind) {
    const Clock::time_point began = Clock::now();
    // Any exception is reported here and turns into false.
    bool ok = false;
    try {
        Run(kind);
        ok = true;
    } catch (...) {
        ReportCurrentException(ERR_HERE, "CCrawler:Crawl");
    }
    // Runs on both paths, so a failed crawl leaves no prepared style or thumbnails folder behind
    // for the next one.
    m_maps.DiscardPreparedMap();
    LogTimings(MillisecondsSince(began));
    return ok;
}

void CCrawler::Run(CrawlKind kind) {
    // No memory is put aside for drawing: with overcommit a reserve is never
    // really held, so the check below is what guards the crawl.
    g_theLog.Printf(LOG_CRAWL, "\n\n\n***** Start of Crawl *****\n\n");
    // A nonzero code from the in-flight check aborts the crawl before anything is cleared.
    if (const uint32_t code = InFlightCheck(kInFlightCrawl))
        throw CError(code, ERR_HERE);
    g_theWeb->ClearRegistry();
    const Clock::time_point start = Clock::now();

    auto link = std::make_unique<CLink>(kLinkAnchor, m_url, nullptr);
    const int scheme = link->GetScheme();
    // Only http and file addresses can start a crawl; any other scheme is refused with a warning.
    if (scheme != kSchemeHttp && scheme != kSchemeFile)
        throw CWarning(ERR_HTTP_ONLY, ERR_HERE);
    const bool fileLink = scheme == kSchemeFile;

    ShellUi().FillTree(false);
    // Preparing may release the current map before the walk replaces the pages it points at; the
    // returned flag says whether a style exists to draw with.
    const bool styled = m_maps.PrepareMap(kind);
    ShellUi().StartPopupCloser();
    std::exception_ptr held;
    try {
        const auto [mode, traverseKind] = TraverseArguments(kind, g_theWeb->GetTraverseMode());
        m_traverse(std::move(link), mode, traverseKind);
    } catch (const CError& error) {
        // A severity-1 error or an out-of-memory error is held, so the map of what the walk found
        // is still drawn; any other error stops the popup closer and propagates.
        if (error.GetSeverity() != 1 && error.GetCode() != ERR_NO_MEMORY) {
            ShellUi().StopPopupCloser();
            throw;
        }
        held = std::current_exception();
    } catch (...) {
        // Pages must not stay silent after a crawl that ended this way.
        ShellUi().StopPopupCloser();
        throw;
    }
    ShellUi().StopPopupCloser();
    // Checks run in order: exiting, then no main site, then a blocked site, then an unreached
    // start page, so the first that applies decides the error.
    CheckOutcome();

    SetStatusTextRes(kIdsDrawing);
    CBusyScope busy; // with the wait cursor
    busy.Begin();
    if (styled)
        m_maps.MakePreparedMap();
    ShellUi().FillTree(true);
    // A crawl of a file address adds nothing to the mapping statistics.
    if (!fileLink)
        CountStatistics(MillisecondsSince(start));
    ResetProgress();
    // Read before the map is shown, so the problems dialog is suppressed for a crawl the user
    // stopped.
    const bool stopped = g_appState == kAppStopping;
    if (styled)
        m_maps.ShowInBrowser(kLoadShowOnly);
    if (held)
        std::rethrow_exception(held); // the map of what was found is drawn; now say why it ends
    if (HasProblemPages() && !stopped && !IsUnattendedRun())
        ShellUi().ShowProblemsDialog();
    g_theLog.Printf(LOG_CRAWL, "\n\n\n***** End of Crawl (%ld secs) *****\n\n",
                    static_cast<long>(MillisecondsSince(start) / 1000));
}

void CCrawler::CheckOutcome() const {
    if (g_appState == kAppExiting)
        throw CSilentError(ERR_HERE);
    const CSite* main = g_theWeb->GetMainSite();
    if (!main)
        throw CWarning(ERR_HTTP_ONLY, ERR_HERE);
    if (main->IsBlocked())
        throw CWarning(ERR_START_PAGE_BLOCKED, ERR_HERE);
    if (!StartPageReached(*main)) {
        // The message carries the start address and, when the home page exists, its stored status
        // text.
        const CPage* home = main->GetHomePage();
        throw CMsgError(ERR_START_PAGE_BLOCKED,
                        m_url +
                            (home ? ": " + std::string(home->GetStoredStatusText().View()) : "") +
                            "\r\n\r\n",
                        ERR_HERE);
    }
}

void CCrawler::CountStatistics(int64_t elapsedMs) const {
    CPrefs& prefs = *g_thePrefs;
    // Adds to running totals kept in the settings; each crawl counts one site and the pages of its
    // main site.
    prefs.MappingTime += static_cast<int32_t>(elapsedMs);
    prefs.SitesMapped += 1;
    if (const CSite* main = g_theWeb->GetMainSite())
        prefs.PagesMapped += static_cast<int32_t>(main->GetPages().size());
}

bool CCrawler::HasProblemPages() {
    const CWeb& web = *g_theWeb;
    // Counts pages that are neither OK nor not collected. For example, 10 pages with 7 OK and 2
    // not collected gives 9 < 10, so there are problems.
    return web.CountPagesWithStatus(kStatusOk) + web.CountPagesWithStatus(kStatusNotCollected) <
           web.CountPages();
}

void CCrawler::LogTimings(int64_t crawlMs) const {
    if (!g_theLog.IsEnabled(LOG_PERF))
        return;
    CWeb& web = *g_theWeb;
    g_theLog.Printf(LOG_PERF, "Performance Timings\n");
    g_theLog.Printf(LOG_PERF, "Crawl:\t%d\tmillisecs\n", static_cast<int>(crawlMs));
    const std::pair<const char*, WebTimer> timers[] = {
        {"Traverse", kTimerTraverse},
        {"Collect", kTimerCollect},
        {"Check", kTimerCheck},
        {"Wait", kTimerWait},
        {"Parse Tag Soup", kTimerParseTagSoup},
        {"Parse Validator", kTimerParseValidator},
        {"Check Rules", kTimerCheckRules},
        {"Thumb", kTimerThumb},
        {"Stats", kTimerStats},
    };
    for (const auto& [name, timer] : timers)
        g_theLog.Printf(LOG_PERF, "%s:\t%d\tmillisecs\n", name, Milliseconds(web.GetTimer(timer)));
    // The download timer is reachable only through the concrete browser control; any other control
    // logs 0.
    auto* control = dynamic_cast<CBrowserControl*>(g_theBrowserControl.Get());
    g_theLog.Printf(LOG_PERF, "Download:\t%d\tmillisecs\n",
                    control ? Milliseconds(control->GetDownloadTimer()) : 0);
    g_theLog.Printf(LOG_PERF, "RuleId\tMillisecs\n");
    long rulesMs = 0;
    if (g_theRuleSet)
        for (const auto& [id, rule] : g_theRuleSet->GetRules()) {
            // Each rule's ticks are divided by a million for milliseconds, and the rules' sum is
            // logged after them.
            const long ms = static_cast<long>(rule->GetTicks() / 1000000);
            rulesMs += ms;
            g_theLog.Printf(LOG_PERF, "%s\t%ld\n", id.c_str(), ms);
        }
    g_theLog.Printf(LOG_PERF, "Rules: %d millisecs\n", static_cast<int>(rulesMs));
}
