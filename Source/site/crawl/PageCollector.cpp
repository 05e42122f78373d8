#include "site/crawl/PageCollector.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "foundation/Progress.h"
#include "platform/AsciiNoCase.h"
#include "site/crawl/ParseThread.h"
#include "site/crawl/WaitBetweenPages.h"
#include "site/crawl/WebWalk.h"
#include "site/download/IBrowserControl.h"
#include "site/model/ContentKind.h"
#include "site/model/ICurrentMap.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A page with more out-links to its own site than this is a site map.
constexpr int kMaxLinksOfAPage = 79;

bool IsSiteMapPage(const CPage& page) {
    const std::string_view url = page.GetUrl().View();
    return page.CountOutLinksWithLocality(kLocalitySameSite) > kMaxLinksOfAPage ||
           FindNoCase(url, "/sitemap") != std::string::npos ||
           FindNoCase(url, "/site-map") != std::string::npos;
}

} // namespace

CPageCollector::CPageCollector(CWebWalk& walk, std::function<CPage*()> nextPage)
    : m_walk(walk), m_web(walk.GetWeb()), m_browser(walk.GetBrowser()),
      m_nextPage(std::move(nextPage)) {}

CPageCollector::~CPageCollector() {
    if (!m_pictures.empty() && m_browser)
        m_browser->DropSnaps();
}

void CPageCollector::Collect(CPage& page) {
    g_theLog.Printf(LOG_CRAWL, "\n\n>>> Collecting: '%s'\n", page.GetUrl().c_str());
    int requestFlags = 0;
    try {
        CollectSteps(page, requestFlags);
    } catch (const CSilentError&) {
        g_theLog.Printf(LOG_TRACE, "CPage::Collect page not modified\n");
    } catch (const CError&) {
        g_theLog.Printf(LOG_ERROR, "CPage::Collect failed\n");
    }
    // Error pages have bodies too; none may stay behind in the run's folder.
    if (m_browser)
        DeleteBodyFile(*m_browser, page);
    g_theLog.Printf(LOG_CRAWL, "<<< Collected: '%s'\n", page.GetUrl().c_str());
}

bool CPageCollector::IsRecheck() const { return m_walk.GetTraverseKind() == kKindRecheck; }

void CPageCollector::CollectSteps(CPage& page, int& requestFlags) {
    CLink* const own = page.GetOwnLink();
    if (g_appState != kAppCrawling || !m_browser || !own)
        throw CSilentError(ERR_HERE);
    CPageHeaders& headers = page.GetHeaders();
    headers.statusText.Release();
    // The file may have been made or removed since the link was.
    own->CheckFileExists();
    if (!own->HasFlag(kLinkExists)) {
        page.SetStatus(kStatusNotFound);
        throw CFileNotFoundError(ERR_HERE);
    }
    const bool allSites = m_web.GetTraverseMode() == kModeAllSites;
    if (allSites)
        requestFlags |= kRequestReload | kRequestKnownTypesOnly;
    if (g_thePrefs->UseCacheWhileMapping == 0)
        requestFlags |= kRequestNoCacheWrite;
    if (IsRecheck())
        requestFlags |= kRequestRecheck;

    DownloadAndClassify(page, requestFlags);
    g_theLog.Printf(LOG_CRAWL, "Mime Type: %s\n", headers.mimeType.c_str());
    ClearOutLinkMarks(page);
    page.SetStatus(kStatusOk);
    page.SetFlag(kPageChanged, false);

    CSite* const site = page.GetSite();
    const bool parsable = IsKnownMimeType(page.GetEffectiveMimeType().View()) &&
                          own->GetLocality() != kLocalityOtherSite;
    if (site && site == m_web.GetMainSite() && parsable) {
        SetStatusTextRes(50004, page.GetUrl().c_str());
        if (!own->HasFlag(kLinkNoMap)) {
            PrefetchNextPage(requestFlags);
            ParseAndCheckPage(page, m_walk);
            m_browser->AddRenderedLinks(page, m_walk);
        }
    } else {
        page.SetTitle(own->GetFileName());
    }
    // After the parse, so that a new page's own links count.
    if (site && &page != site->GetHomePage() && IsSiteMapPage(page)) {
        page.SetFlag(kPagePlacesChildren, false);
        g_theLog.Printf(LOG_PARSE, "Collect: ignoring site map page %s, #links = %d\n",
                        page.GetUrl().c_str(), static_cast<int>(page.GetOutLinks().size()));
    }

    WaitBetweenPages(page, *m_browser, m_web.GetTimer(kTimerWait));

    if (!allSites) {
        CPerfTimerScope timer(m_web.GetTimer(kTimerThumb));
        if (!m_web.GetMimeBitmapType(page.GetMimeType().View()))
            KeepPicture(page, requestFlags);
        RemoveUnmarkedOutLinks(page);
    }
}

// Downloads the page into its headers and ends the collection for every
// answer that brings no page to parse.
void CPageCollector::DownloadAndClassify(CPage& page, int requestFlags) const {
    CPageHeaders& headers = page.GetHeaders();
    CSite* const site = page.GetSite();
    SetStatusTextRes(50005, page.GetUrl().c_str());
    for (;;) {
        headers = m_browser->DownloadPage(page, requestFlags);
        if (site && &page == site->GetHomePage()) {
            const bool caseInsensitive = (headers.flags & kHeaderCaseInsensitive) != 0;
            if (site->IsCaseInsensitive() != caseInsensitive) {
                m_web.SetCaseInsensitive(*site, caseInsensitive);
                m_web.RegisterLink(*page.GetOwnLink());
            }
        }
        // Stopped during the body: the page was not fetched.
        if (headers.status == kStatusNotVisited)
            throw CSilentError(ERR_HERE);
        if (headers.status != kStatusNotModified)
            break;
        const std::string thumbnail =
            g_theCurrentMap ? g_theCurrentMap->GetThumbnailPath(page) : std::string();
        if (m_web.GetTraverseMode() == kModeAllSites ||
            (m_web.HasPicture(page) && !thumbnail.empty() && std::filesystem::exists(thumbnail))) {
            page.SetStatus(kStatusOk);
            throw CSilentError(ERR_HERE);
        }
        // Without its picture an unchanged page must still be read: its
        // links are checked against the page's content below.
        if ((requestFlags & kRequestRecheck) != 0) {
            requestFlags &= ~kRequestRecheck;
            continue;
        }
        // Asked plainly, the server still sends no content to check the
        // links against: the page stays as it was.
        if (IsRecheck()) {
            page.SetStatus(kStatusOk);
            throw CSilentError(ERR_HERE);
        }
        break;
    }
    const int status = GetEffectiveStatus(headers.status);
    if (status == kStatusUnsupportedType) {
        page.SetFlag(kPageShown, false);
        page.SetStatus(kStatusUnsupportedType);
        throw CSilentError(ERR_HERE);
    }
    if (!page.IsStatusOk()) {
        page.SetStatus(status);
        throw CFileNotFoundError(ERR_HERE);
    }
}

// The next page's download may overlap this page's parse only where nothing
// anyone sees can tell: no server-load delay to keep between the two, no
// check that fetches other pages during the parse, and the plain walk of a
// new map, in which the parse only adds pages after the next one.
void CPageCollector::PrefetchNextPage(int requestFlags) const {
    if (!m_nextPage || g_thePrefs->PageDelay > 0 || g_thePrefs->ParseJavaScript ||
        m_web.GetTraverseMode() != kModeMainSite || m_walk.GetTraverseKind() != kKindNew ||
        g_appState != kAppCrawling)
        return;
    CPage* const next = m_nextPage();
    const CLink* const own = next ? next->GetOwnLink() : nullptr;
    if (own && own->HasFlag(kLinkExists) && next->GetStatus() != kStatusNotCollected)
        m_browser->PrefetchPage(*next, requestFlags);
}

void CPageCollector::KeepPicture(CPage& page, int requestFlags) {
    if (const uint64_t number = m_browser->StartSnap(page, page.GetHeaders(), requestFlags)) {
        m_pictures.push_back({&page, number});
        TakePictures(false);
        return;
    }
    TakePictures(true);
    GivePicture(page, m_browser->SnapPage(page, page.GetHeaders(), requestFlags));
}

void CPageCollector::FinishPictures() { TakePictures(true); }

void CPageCollector::TakePictures(bool waiting) {
    while (!m_pictures.empty() && (waiting || m_browser->IsSnapDone(m_pictures.front().number))) {
        const PendingPicture pending = m_pictures.front();
        m_pictures.pop_front();
        // Another page's picture: its failure is not this page's.
        try {
            GivePicture(*pending.page, m_browser->TakeSnap(pending.number, *pending.page));
        } catch (const CError&) {
            g_theLog.Printf(LOG_ERROR, "CPage::Collect failed\n");
        }
    }
}

// A failed snapshot means no picture: the page is kept without one.
void CPageCollector::GivePicture(CPage& page, QImage picture) const {
    if (picture.isNull()) {
        g_theLog.Printf(LOG_CRAWL, "CPage::Collect: no picture of %s\n", page.GetUrl().c_str());
        return;
    }
    m_web.SetBitmap(page, std::move(picture));
    m_web.SaveThumbnail(page, g_thePrefs->GetThumbnailsFolder());
    page.SetKeptInMapFolder(false);
    // A picture whose file could not be written stays held.
    if (m_web.GetHeldPictureCount() > CWeb::kMaxHeldPictures)
        m_web.ReleaseBitmap(page);
}

void CPageCollector::ClearOutLinkMarks(CPage& page) const {
    if (!IsRecheck())
        return;
    for (const auto& link : page.GetOutLinks())
        link->SetFlag(kLinkFoundAgain, false);
}

// A stopped parse did not read the whole page: what it did not reach is not gone.
void CPageCollector::RemoveUnmarkedOutLinks(CPage& page) const {
    if (IsRecheck() && !IsAppStopping())
        m_walk.RemoveLinksNotFoundAgain(page);
}
