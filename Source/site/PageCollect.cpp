// What the walk does for one page: download it, classify the response, parse
// and check it, keep the server-load delay, keep its thumbnail and remove the
// downloaded body.
#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "foundation/Progress.h"
#include "foundation/TextConvert.h"
#include "site/ContentKind.h"
#include "site/IBrowserControl.h"
#include "site/ICurrentMap.h"
#include "site/IPageChecker.h"
#include "site/Link.h"
#include "site/Page.h"
#include "site/ParseThread.h"
#include "site/Site.h"
#include "site/WaitBetweenPages.h"
#include "site/Web.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

// A page with more out-links to its own site than this is a site map.
constexpr int kMaxLinksOfAPage = 79;

bool IsRecheck() { return g_theWeb && g_theWeb->GetTraverseKind() == kKindRecheck; }

// Document types drawn with a picture of their own, never snapped.
bool HasDocumentPicture(const CPage& page) {
    return g_theWeb && g_theWeb->GetMimeBitmap(page.GetMimeType().View()) != nullptr;
}

bool IsSiteMapPage(const CPage& page) {
    const std::string_view url = page.GetUrl().View();
    return page.CountOutLinksWithLocality(kLocalitySameSite) > kMaxLinksOfAPage ||
           FindNoCase(url, "/sitemap") != std::string::npos ||
           FindNoCase(url, "/site-map") != std::string::npos;
}

} // namespace

void CPage::Collect() {
    g_theLog.Printf(LOG_CRAWL, "\n\n>>> Collecting: '%s'\n", GetUrl().c_str());
    int requestFlags = 0;
    try {
        CollectSteps(requestFlags);
    } catch (const CSilentError&) {
        g_theLog.Printf(LOG_TRACE, "CPage::Collect page not modified\n");
    } catch (const CError&) {
        g_theLog.Printf(LOG_ERROR, "CPage::Collect failed\n");
    }
    // Error pages have bodies too; none may stay behind in the run's folder.
    DeleteBodyFile();
    g_theLog.Printf(LOG_CRAWL, "<<< Collected: '%s'\n", GetUrl().c_str());
}

void CPage::CollectSteps(int& requestFlags) {
    if (g_appState != kAppCrawling || !g_theBrowserControl || !g_theWeb || !m_ownLink)
        throw CSilentError(ERR_HERE);
    CWeb& web = *g_theWeb;
    m_headers.statusText.Release();
    if (!m_ownLink->HasFlag(kLinkExists)) {
        SetStatus(kStatusNotFound);
        throw CFileNotFoundError(ERR_HERE);
    }
    const bool allSites = web.GetTraverseMode() == kModeAllSites;
    if (allSites)
        requestFlags |= kRequestReload | kRequestKnownTypesOnly;
    if (g_thePrefs->UseCacheWhileMapping == 0)
        requestFlags |= kRequestNoCacheWrite;
    if (IsRecheck())
        requestFlags |= kRequestRecheck;

    DownloadAndClassify(requestFlags);
    g_theLog.Printf(LOG_CRAWL, "Mime Type: %s\n", m_headers.mimeType.c_str());
    ClearOutLinkMarks();
    SetStatus(kStatusOk);
    SetFlag(kPageChanged, false);

    IBrowserControl& browser = *g_theBrowserControl;
    const bool parsable = IsKnownMimeType(GetEffectiveMimeType().View()) &&
                          m_ownLink->GetLocality() != kLocalityOtherSite;
    if (m_site && m_site == web.GetMainSite() && parsable) {
        SetStatusTextRes(50004, GetUrl().c_str());
        if (!m_ownLink->HasFlag(kLinkNoMap)) {
            ParseAndCheckPage(*this);
            browser.AddRenderedLinks(*this);
        }
    } else {
        SetTitle(m_ownLink->GetFileName());
    }
    // After the parse, so that a new page's own links count.
    if (m_site && this != m_site->GetHomePage() && IsSiteMapPage(*this)) {
        SetFlag(kPagePlacesChildren, false);
        g_theLog.Printf(LOG_PARSE, "Collect: ignoring site map page %s, #links = %d\n",
                        GetUrl().c_str(), static_cast<int>(m_outLinks.size()));
    }

    WaitBetweenPages(*this);

    if (!allSites) {
        CPerfTimerScope timer(web.GetTimer(kTimerThumb));
        if (!HasDocumentPicture(*this))
            KeepPicture(requestFlags);
        RemoveUnmarkedOutLinks();
    }
}

bool CPage::HasPicture() const {
    return m_picState != PicState::None || (m_ownLink && m_ownLink->GetType() == kLinkUserPage) ||
           HasDocumentPicture(*this);
}

// Downloads the page into its headers and ends the collection for every
// answer that brings no page to parse.
void CPage::DownloadAndClassify(int requestFlags) {
    IBrowserControl& browser = *g_theBrowserControl;
    CWeb& web = *g_theWeb;
    SetStatusTextRes(50005, GetUrl().c_str());
    for (;;) {
        m_headers = browser.DownloadPage(*this, requestFlags);
        if (m_site && this == m_site->GetHomePage()) {
            const bool caseInsensitive = (m_headers.flags & kHeaderCaseInsensitive) != 0;
            if (m_site->IsCaseInsensitive() != caseInsensitive) {
                web.SetCaseInsensitive(*m_site, caseInsensitive);
                web.RegisterLink(*m_ownLink);
            }
        }
        // Stopped during the body: the page was not fetched.
        if (m_headers.status == kStatusNotVisited)
            throw CSilentError(ERR_HERE);
        if (m_headers.status != kStatusNotModified)
            break;
        const std::string thumbnail =
            g_theCurrentMap ? g_theCurrentMap->GetThumbnailPath(*this) : std::string();
        if (web.GetTraverseMode() == kModeAllSites ||
            (HasPicture() && !thumbnail.empty() && std::filesystem::exists(thumbnail))) {
            SetStatus(kStatusOk);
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
            SetStatus(kStatusOk);
            throw CSilentError(ERR_HERE);
        }
        break;
    }
    const int status = GetEffectiveStatus(m_headers.status);
    if (status == kStatusUnsupportedType) {
        SetFlag(kPageShown, false);
        SetStatus(kStatusUnsupportedType);
        throw CSilentError(ERR_HERE);
    }
    if (!IsStatusOk()) {
        SetStatus(status);
        throw CFileNotFoundError(ERR_HERE);
    }
}

// A failed snapshot means no picture: the page is kept without one.
void CPage::KeepPicture(int requestFlags) {
    CWeb& web = *g_theWeb;
    QImage picture = g_theBrowserControl->SnapPage(*this, m_headers, requestFlags);
    if (picture.isNull()) {
        g_theLog.Printf(LOG_CRAWL, "CPage::Collect: no picture of %s\n", GetUrl().c_str());
        return;
    }
    const bool wasHeld = m_picState == PicState::Held;
    SetPicture(std::move(picture), PicState::Held);
    if (!wasHeld)
        web.AddHeldPictures(1);
    const bool onDisk = SaveThumbnail(g_thePrefs->GetThumbnailsFolder());
    SetKeptInMapFolder(false);
    // A picture without its file stays held: it is the only copy.
    if (onDisk && web.GetHeldPictureCount() > CWeb::kMaxHeldPictures) {
        SetPicture({}, PicState::OnDisk);
        web.AddHeldPictures(-1);
    }
}

void CPage::DeleteBodyFile() const {
    if (!g_theBrowserControl || !m_ownLink || m_ownLink->GetScheme() != kSchemeHttp || !g_thePrefs)
        return;
    g_theBrowserControl->ReleasePageBody(*this);
    const std::string file = g_theBrowserControl->GetPageFileName(*this);
    const std::string& temp = g_thePrefs->GetTempFolder();
    if (temp.empty() || file.compare(0, temp.size(), temp) != 0)
        return;
    std::error_code error;
    std::filesystem::remove(file, error);
}

void CPage::Check() {
    g_theLog.Printf(LOG_TRACE, "CPage::Check IN %s\n", GetUrl().c_str());
    {
        std::optional<CPerfTimerScope> timer;
        if (g_theWeb)
            timer.emplace(g_theWeb->GetTimer(kTimerCheck));
        const int status = GetReportedStatus();
        if ((status == kStatusOk || status == kStatusHtmlError) && g_thePrefs->ParseJavaScript &&
            g_thePageChecker)
            g_thePageChecker->Check(*this);
    }
    g_theLog.Printf(LOG_TRACE, "CPage::Check OUT %s\n", GetUrl().c_str());
}

void CPage::ClearOutLinkMarks() {
    if (!IsRecheck())
        return;
    for (const auto& link : m_outLinks)
        link->SetFlag(kLinkFoundAgain, false);
}

void CPage::RemoveUnmarkedOutLinks() {
    if (!IsRecheck())
        return;
    std::vector<CLink*> gone;
    for (const auto& link : m_outLinks) {
        if (link->HasFlag(kLinkFoundAgain))
            link->SetFlag(kLinkFoundAgain, false);
        else
            gone.push_back(link.get());
    }
    for (CLink* link : gone)
        RemoveLink(link);
}
