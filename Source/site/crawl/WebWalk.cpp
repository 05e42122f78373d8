#include "site/crawl/WebWalk.h"

#include "foundation/AppHost.h"
#include "foundation/DateTime.h"
#include "foundation/Error.h"
#include "foundation/FolderUtil.h"
#include "foundation/Log.h"
#include "foundation/MemoryCheck.h"
#include "foundation/PictureUtil.h"
#include "foundation/Prefs.h"
#include "foundation/Progress.h"
#include "foundation/StringTable.h"
#include "site/crawl/IPageChecker.h"
#include "site/download/IBrowserControl.h"
#include "site/model/Clock.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/TreeWebStruct.h"
#include "site/parse/IPageParser.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace {

constexpr int kMaxCrawlPercent = 98;

bool StillCrawling() { return g_appState == kAppCrawling; }

} // namespace

int CWebWalk::ProgressPercent(int done) {
    if (done <= 0)
        return 0;
    const int factor = std::min(done / 2, 20);
    const float scale = static_cast<float>(std::log10(done));
    return std::min(static_cast<int>(scale * static_cast<float>(factor)), kMaxCrawlPercent);
}

void CWeb::Traverse(std::unique_ptr<CLink> start, TraverseMode mode, TraverseKind kind) {
    CWebWalk(*this, g_theBrowserControl.Get()).Traverse(std::move(start), mode, kind);
}

CWebWalk::CWebWalk(CWeb& web, IBrowserControl* browser)
    : m_web(web), m_browser(browser), m_aliases(web, browser),
      m_collector(*this, [this] { return PeekNextPage(); }) {}

void CWebWalk::ResolveAlias(CLink& link) const {
    if (m_resolvingAliases)
        m_aliases.Resolve(link);
}

void CWebWalk::Traverse(std::unique_ptr<CLink> start, TraverseMode mode, TraverseKind kind) {
    CPerfTimerScope timer(m_web.GetTimer(kTimerTraverse));
    const uint64_t startedMs = Clock().NowMs();
    ResetProgress();
    // Outside a walk links must not resolve aliases, whatever ends the walk.
    struct KindReset {
        CWebWalk& walk;
        ~KindReset() {
            walk.ForgetRecheckIndex();
            walk.m_grownSites.clear();
            walk.m_kind = kKindNone;
            walk.m_resolvingAliases = false;
        }
    } kindReset{*this};
    // Pages added before this walk are found by its first look at the sites,
    // which may not be those of a run before.
    m_grownSites.clear();
    m_openSites.clear();
    m_sitePlaces.clear();
    if (g_thePageChecker)
        g_thePageChecker->BeginCrawl();

    if (kind == kKindRecheck) {
        for (const auto& site : m_web.GetSites())
            site->ClearVisited();
        m_web.RegisterOwnLinks();
    } else {
        DeleteFolderContents(g_thePrefs->GetThumbnailsFolder());
        ForgetRecheckIndex();
        m_web.Clear();
        m_web.MakeSiteSettings(start ? std::string(start->GetUrl().View()) : std::string());
    }
    m_web.RecountPagesAndLinks();
    m_unvisitedPages = m_web.CountPagesWithStatus(kStatusNotVisited);
    m_web.RecountHeldBitmaps();
    m_web.LoadBitmaps();
    // Settings without a run folder (a site's own) have nowhere to put them.
    if (const std::string& thumbnails = g_thePrefs->GetThumbnailsFolder(); !thumbnails.empty())
        WriteExportIcons(thumbnails);
    m_web.SetDepthLimit(g_thePrefs->CrawlDepth);
    m_web.BuildBlockedList();

    if (!AddStartLink(std::move(start), kind)) {
        if (CSite* const main = m_web.GetMainSite())
            main->SetBlocked(true);
        g_theLog.Printf(LOG_PARSE, "CWeb::Traverse: start page blocked\n");
        mode = kModeNone;
    }
    m_web.SetTraverseMode(mode);
    m_kind = kind;
    m_resolvingAliases = kind != kKindNone;

    int handedOut = 0;
    std::exception_ptr held;
    if (mode != kModeStartPage) {
        try {
            Walk(startedMs, handedOut);
        } catch (const CError& error) {
            if (error.GetSeverity() != 1)
                throw;
            held = std::current_exception();
        } catch (const std::exception&) {
            // Out of memory and the library's exceptions: what was found is
            // kept and drawn before the error is reported.
            held = CurrentExceptionAsError(ERR_HERE);
        }
        m_collector.FinishPictures();
        g_theLog.Printf(LOG_PARSE, "%d pages crawled\n", handedOut);
        for (const auto& site : m_web.GetSites())
            site->ClearVisited();
        FinishPages();
    }

    m_kind = kKindNone;
    m_resolvingAliases = false;
    if (handedOut > 0) {
        if (kind == kKindRecheck)
            m_web.SetWebStruct(nullptr);
        else
            m_web.SetWebStruct(std::make_unique<CTreeWebStruct>(&m_web));
    }
    if (held)
        std::rethrow_exception(held);
}

CLink* CWebWalk::AddStartLink(std::unique_ptr<CLink> start, TraverseKind kind) {
    if (!start)
        return nullptr;
    CLink* const link = m_web.AdoptStartLink(std::move(start));
    // The main site's robots.txt is read as the site is made, so that its
    // rules already hold for the start page.
    if (!m_web.GetMainSite() && link->IsFollowable())
        ReadRobotsTxt(*m_web.CreateSite(*link));
    CPage* const page = AddLinkTarget(link);
    if (!page || kind != kKindRecheck)
        return page ? link : nullptr;
    // Each update would otherwise leave one more start link in the file.
    const auto& inLinks = page->GetInLinks();
    const auto earlier = std::find_if(inLinks.begin(), inLinks.end(), [link](const CLink* in) {
        return in != link && !in->GetSourcePage() && in->IsSameUrl(*link);
    });
    if (earlier == inLinks.end())
        return link;
    CLink* const kept = *earlier;
    page->RemoveInLink(link);
    m_web.DropStartLink(link);
    m_web.UncountLink();
    m_web.RegisterLink(*kept);
    return kept;
}

void CWebWalk::Walk(uint64_t startedMs, int& handedOut) {
    // A page fetched ahead that the walk did not come to (a stop, an error)
    // leaves nothing behind.
    struct PrefetchDrop {
        IBrowserControl* browser;
        ~PrefetchDrop() {
            if (browser)
                browser->DropPrefetch();
        }
    } dropPrefetch{m_browser};
    while (CPage* page = GetNextPage()) {
        if (!StillCrawling())
            break;
        ++handedOut;
        CollectPage(*page);
        ReportProgress(*page, handedOut, startedMs);
    }
    const TraverseKind kind = std::exchange(m_kind, kKindRecheck);
    struct KindRestore {
        TraverseKind& kind;
        TraverseKind was;
        ~KindRestore() { kind = was; }
    } restore{m_kind, kind};
    while (CPage* page = GetNextAnchorPage()) {
        if (!StillCrawling())
            break;
        ++handedOut;
        CollectPage(*page);
    }
}

void CWebWalk::CollectPage(CPage& page) {
    const bool wasUnvisited = page.GetReportedStatus() == kStatusNotVisited;
    if (page.GetStatus() != kStatusNotCollected) {
        CPerfTimerScope timer(m_web.GetTimer(kTimerCollect));
        m_collector.Collect(page);
    }
    m_unvisitedPages += int(page.GetReportedStatus() == kStatusNotVisited) - int(wasUnvisited);
}

void CWebWalk::ReportProgress(const CPage& page, int handedOut, uint64_t startedMs) {
    const int64_t elapsed = static_cast<int64_t>((Clock().NowMs() - startedMs) / 1000);
    const int found = m_web.CountPages();
    const int percent = ProgressPercent(found - m_unvisitedPages);
    g_progressPos = percent;
    AppHost().SetProgress(percent, page.GetPageId());
    SetCrawlProgressText(found, handedOut, elapsed);
}

// A followable link without a target is bound to its page without joining
// that page's in-links: the walk is over, only the maps read it now.
void CWebWalk::FinishPages() {
    const char* const unvisited = LoadStringResource(50036);
    m_web.ForEachPage([this, unvisited](CPage& page) {
        for (const auto& out : page.GetOutLinks())
            if (!out->GetTargetPage() && out->IsFollowable())
                out->SetTargetPage(m_web.FindExistingPage(*out));
        page.FillEmptyTexts(unvisited);
    });
}

void CWebWalk::ReadRobotsTxt(CSite& site) {
    const CLink* start = site.GetStartLink();
    if (!g_thePrefs->UseRobotProtocol || !start || start->GetScheme() == kSchemeFile ||
        !g_thePageParser)
        return;
    AppHost().SetStatusText(0, LoadStringResource(50007));
    const CLink robots(kLinkAnchor, start->GetRootUrl() + "/robots.txt", nullptr);
    g_thePageParser->ReadRobotsTxt(site, robots, *this);
}

CPage* CWebWalk::NextUnvisitedPage() {
    if (g_appState == kAppExiting)
        return nullptr;
    if (m_web.GetTraverseMode() != kModeAllSites) {
        CSite* main = m_web.GetMainSite();
        return main ? main->GetNextUnvisitedPage() : nullptr;
    }
    return NextUnvisitedPageOfAllSites();
}

CPage* CWebWalk::PeekNextPage() const {
    const CSite* main = m_web.GetMainSite();
    return main ? main->PeekNextUnvisitedPage() : nullptr;
}

// The page of the first site in the web's order that has one left, as a
// scan of every site would find it; a site that ran out is asked again
// only once it gains a page, so each page costs the same however many
// sites the web has.
CPage* CWebWalk::NextUnvisitedPageOfAllSites() {
    const auto& sites = m_web.GetSites();
    for (std::size_t place = m_sitePlaces.size(); place < sites.size(); ++place) {
        m_sitePlaces.emplace(sites[place].get(), place);
        m_openSites.insert(place);
    }
    for (const CSite* grown : m_grownSites)
        m_openSites.insert(m_sitePlaces.at(grown));
    m_grownSites.clear();
    SweepSitesPassedOver();
    while (!m_openSites.empty()) {
        if (CPage* page = sites[*m_openSites.begin()]->GetNextUnvisitedPage())
            return page;
        m_openSites.erase(m_openSites.begin());
    }
    return nullptr;
}

// Sites no longer asked for pages still lose their old check texts.
void CWebWalk::SweepSitesPassedOver() {
    const uint64_t tick = Clock().NowMs();
    if (tick - m_lastSweepMs < CSite::kCheckTextSweepMs)
        return;
    m_lastSweepMs = tick;
    const uint64_t now = GetCurrentFileTime();
    for (const auto& site : m_web.GetSites())
        site->SweepOldCheckTexts(now);
}

CPage* CWebWalk::GetNextPage() {
    const uint32_t code = InFlightCheck(kInFlightCrawl);
    CPage* page = NextUnvisitedPage();
    if (code == 0)
        return page;
    if (m_web.GetTraverseMode() != kModeAllSites) {
        CError error(code, ERR_HERE);
        error.SetSeverity(1);
        throw error;
    }
    if (page) {
        const bool wasUnvisited = page->GetReportedStatus() == kStatusNotVisited;
        page->SetStatus(kStatusOk);
        m_unvisitedPages -= int(wasUnvisited);
    }
    return page;
}

CPage* CWebWalk::GetNextAnchorPage() {
    if (g_appState == kAppExiting || m_web.GetTraverseMode() != kModeAllSites)
        return nullptr;
    for (const auto& site : m_web.GetSites())
        if (CPage* page = site->GetNextAnchorPage())
            return page;
    return nullptr;
}
