// The crawl walk: the main site's pages in the order they were found, each
// collected, while the list grows with the pages their links lead to.
#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/FolderUtil.h"
#include "foundation/Log.h"
#include "foundation/MemoryCheck.h"
#include "foundation/PictureUtil.h"
#include "foundation/Prefs.h"
#include "foundation/Progress.h"
#include "site/Clock.h"
#include "site/Link.h"
#include "site/Page.h"
#include "site/Site.h"
#include "site/TreeWebStruct.h"
#include "site/Web.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <utility>

namespace {

// Caps the crawl's percentage, so the bar never reaches 100 while pages are still being walked.
constexpr int kMaxCrawlPercent = 98;

bool StillCrawling() { return g_appState == kAppCrawling; }

} // namespace

// Grows with the logarithm of the pages done, times a factor that reaches 20 at 40 pages. For
// example, 10 pages give 5 times 1, so 5; 100 pages give 20 times 2, so 40; near 80000 pages the
// cap of 98 takes over.
int CWeb::ProgressPercent(int done) {
    if (done <= 0)
        return 0;
    const int factor = std::min(done / 2, 20);
    const float scale = static_cast<float>(std::log10(done));
    return std::min(static_cast<int>(scale * static_cast<float>(factor)), kMaxCrawlPercent);
}

// A recheck keeps the model and walks it again, while any other kind empties the thumbnails folder
// and the web first. Severity-1 errors and standard exceptions are held until the sites are
// finished and the structure is rebuilt, then thrown again.
void CWeb::Traverse(std::unique_ptr<CLink> start, TraverseMode mode, TraverseKind kind) {
    CPerfTimerScope timer(GetTimer(kTimerTraverse));
    const uint64_t startedMs = Clock().NowMs();
    ResetProgress();
    // Outside a walk links must not resolve aliases, whatever ends the walk.
    struct KindReset {
        CWeb& web;
        ~KindReset() { web.m_traverseKind = kKindNone; }
    } kindReset{*this};

    // Clearing every site's visited marks lets its pages be handed out again.
    if (kind == kKindRecheck) {
        for (const auto& site : m_model.sites)
            site->ClearVisited();
        RegisterOwnLinks();
    } else {
        DeleteFolderContents(g_thePrefs->GetThumbnailsFolder());
        Clear();
        MakeSiteSettings(start ? start->GetUrl().Str() : std::string());
    }
    RecountPagesAndLinks();
    // Counted once here, then kept current by differences in CollectPage and GetNextPage.
    m_unvisitedPages = CountPagesWithStatus(kStatusNotVisited);
    m_model.heldPictures = 0;
    ForEachPage(
        [this](CPage& page) { m_model.heldPictures += page.GetPicState() == PicState::Held; });
    LoadBitmaps();
    // Settings without a run folder (a site's own) have nowhere to put them.
    if (const std::string& thumbnails = g_thePrefs->GetThumbnailsFolder(); !thumbnails.empty())
        WriteExportIcons(thumbnails);
    m_model.depthLimit = g_thePrefs->CrawlDepth;
    BuildBlockedList();

    // With no start link, or no page for it, the main site is marked blocked and the mode becomes
    // none.
    if (!AddStartLink(std::move(start), kind)) {
        if (m_model.mainSite)
            m_model.mainSite->SetBlocked(true);
        g_theLog.Printf(LOG_PARSE, "CWeb::Traverse: start page blocked\n");
        mode = kModeNone;
    }
    m_model.traverseMode = mode;
    m_traverseKind = kind;

    int handedOut = 0;
    std::exception_ptr held;
    if (mode != kModeStartPage) {
        try {
            Walk(startedMs, handedOut);
        } catch (const CError& error) {
            // Only severity 1, which GetNextPage throws on a failed in-flight check, is held; any
            // other CError skips the finishing below.
            if (error.GetSeverity() != 1)
                throw;
            held = std::current_exception();
        } catch (const std::bad_alloc&) {
            g_theLog.Printf(LOG_ERROR, "CWeb::Traverse IN: caught unexpected CMemoryException\n");
            // Standard exceptions are turned into the program's own errors before they reach the
            // caller.
            held = std::make_exception_ptr(CMemFullError::GetSafeError(ERR_HERE));
        } catch (const std::exception& e) {
            g_theLog.Printf(LOG_ERROR, "CWeb::Traverse: caught unexpected CException\n");
            held = std::make_exception_ptr(CMsgError(e, ERR_HERE));
        }
        g_theLog.Printf(LOG_PARSE, "%d pages crawled\n", handedOut);
        for (const auto& site : m_model.sites) {
            site->ClearVisited();
            site->FinishPages();
        }
    }

    // Cleared before the structure is built, so it is built as outside a walk; KindReset still
    // covers exits by exception.
    m_traverseKind = kKindNone;
    // With no page handed out the old structure stays; otherwise a recheck drops it and any other
    // kind gets a fresh tree.
    if (handedOut > 0) {
        if (kind == kKindRecheck)
            SetWebStruct(nullptr);
        else
            SetWebStruct(std::make_unique<CTreeWebStruct>(this));
    }
    if (held)
        std::rethrow_exception(held);
}

// Returns the link the web keeps for the start page, or null when there is no start link or no
// page for it.
CLink* CWeb::AddStartLink(std::unique_ptr<CLink> start, TraverseKind kind) {
    if (!start)
        return nullptr;
    CLink* const link = AdoptStartLink(std::move(start));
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
    // The page lets go of the new link before DropStartLink erases it from its owning list; the
    // count and registration then fall to the earlier link.
    page->RemoveInLink(link);
    DropStartLink(link);
    --m_linkCount;
    RegisterLink(*kept);
    return kept;
}

void CWeb::DropStartLink(const CLink* link) {
    const auto it = std::find_if(m_model.startLinks.begin(), m_model.startLinks.end(),
                                 [link](const auto& owned) { return owned.get() == link; });
    if (it != m_model.startLinks.end())
        m_model.startLinks.erase(it);
}

// Pages come from GetNextPage until none is left or the crawl stops, then from the re-reached
// anchor queues with the kind set to recheck. KindRestore puts the kind back even when a collect
// throws.
void CWeb::Walk(uint64_t startedMs, int& handedOut) {
    while (CPage* page = GetNextPage()) {
        // Tested after the page is taken, so a stop leaves one page marked visited but not
        // collected.
        if (!StillCrawling())
            break;
        ++handedOut;
        CollectPage(*page);
        ReportProgress(*page, handedOut, startedMs);
    }
    const TraverseKind kind = std::exchange(m_traverseKind, kKindRecheck);
    struct KindRestore {
        CWeb& web;
        TraverseKind kind;
        ~KindRestore() { web.m_traverseKind = kind; }
    } restore{*this, kind};
    while (CPage* page = GetNextAnchorPage()) {
        if (!StillCrawling())
            break;
        ++handedOut;
        CollectPage(*page);
    }
}

// Applies the change in reported status to the unvisited count: unvisited before and after adds 0,
// only before subtracts 1, only after adds 1.
void CWeb::CollectPage(CPage& page) {
    const bool wasUnvisited = page.GetReportedStatus() == kStatusNotVisited;
    if (page.GetStatus() != kStatusNotCollected) {
        CPerfTimerScope timer(GetTimer(kTimerCollect));
        page.Collect();
    }
    m_unvisitedPages += int(page.GetReportedStatus() == kStatusNotVisited) - int(wasUnvisited);
}

void CWeb::ReportProgress(const CPage& page, int handedOut, uint64_t startedMs) {
    const int64_t elapsed = static_cast<int64_t>((Clock().NowMs() - startedMs) / 1000);
    const int found = CountPages();
    // Pages found less those still unvisited; 120 found with 20 unvisited give 100, so 40 percent.
    const int percent = ProgressPercent(found - m_unvisitedPages);
    g_progressPos = percent;
    AppHost().SetProgress(percent, page.GetPageId());
    SetCrawlProgressText(found, handedOut, elapsed);
}

CPage* CWeb::GetNextPage() {
    const uint32_t code = InFlightCheck(kInFlightCrawl);
    CPage* page = nullptr;
    if (m_model.traverseMode == kModeAllSites) {
        for (const auto& site : m_model.sites)
            if ((page = site->GetNextUnvisitedPage()))
                break;
    } else if (m_model.mainSite) {
        page = m_model.mainSite->GetNextUnvisitedPage();
    }
    if (code == 0)
        return page;
    // Outside all-sites mode a failed in-flight check ends the walk with a severity-1 error, which
    // Traverse holds.
    if (m_model.traverseMode != kModeAllSites) {
        CError error(code, ERR_HERE);
        error.SetSeverity(1);
        throw error;
    }
    // In all-sites mode the page is still returned, set to OK, and leaves the unvisited count if
    // it was in it.
    if (page) {
        const bool wasUnvisited = page->GetReportedStatus() == kStatusNotVisited;
        page->SetStatus(kStatusOk);
        m_unvisitedPages -= int(wasUnvisited);
    }
    return page;
}

CPage* CWeb::GetNextAnchorPage() {
    if (m_model.traverseMode != kModeAllSites)
        return nullptr;
    for (const auto& site : m_model.sites)
        if (CPage* page = site->GetNextAnchorPage())
            return page;
    return nullptr;
}
