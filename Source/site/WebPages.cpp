// How a link found anywhere becomes a page, within the limits of a crawl.
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "site/Link.h"
#include "site/Page.h"
#include "site/Site.h"
#include "site/Web.h"

// Turns a found link into its target page when the crawl allows one, and returns null otherwise.
// The link is registered and counted whatever the outcome.
CPage* CWeb::AddLinkTarget(CLink* link) {
    if (!link)
        return nullptr;
    CPage* page = nullptr;
    if (link->IsFollowable()) {
        CSite* site = FindSiteOf(*link);
        if (!site)
            site = CreateSite(*link);
        // Below MaxPageCount a new page may be made. At the limit, only a page already known
        // through an equal registered link is returned.
        if (m_pageCount < g_thePrefs->MaxPageCount) {
            const CPage* source = link->GetSourcePage();
            // A web page's file: link would read this machine's files.
            const bool localFromWeb = link->GetScheme() == kSchemeFile && source &&
                                      source->GetOwnLink() &&
                                      source->GetOwnLink()->GetScheme() != kSchemeFile;
            // Across all sites, a page is added on the main site or when the link comes from a
            // main-site page, except a file: link from a web page. In other modes only main-site
            // pages are added.
            const bool mayAdd = m_model.traverseMode == kModeAllSites
                                    ? (site == m_model.mainSite ||
                                       (source && source->GetSite() == m_model.mainSite)) &&
                                          !localFromWeb
                                    : site == m_model.mainSite;
            if (mayAdd)
                page = AddPage(*site, *link);
        } else {
            const CLink* registered = LookupLink(*link);
            page = registered ? registered->GetTargetPage() : nullptr;
        }
    }
    RegisterLink(*link);
    ++m_linkCount;
    // m_pageCount grows only when this link is the page's first in-link, as it is when AddPage has
    // just made the page for it.
    if (page && !page->GetInLinks().empty() && page->GetInLinks().front() == link)
        ++m_pageCount;
    return page;
}

CPage* CWeb::AddPage(CSite& site, CLink& link) {
    if (!link.IsFollowable() || IsBlocked(&link) || site.IsExcluded(link))
        return nullptr;
    CPage* target = nullptr;
    // A fragment link points into its own source page, so that page is the target.
    if (link.GetLocality() == kLocalityFragment) {
        target = link.GetSourcePage();
    } else {
        const CLink* registered = LookupLink(link);
        target = registered ? registered->GetTargetPage() : nullptr;
    }
    if (!target) {
        // Only a new page is held to the depth limit and, off the main site, to
        // MaxExternalPageCount. An existing page takes the link whatever the link's depth.
        if (link.GetDepth() > m_model.depthLimit)
            return nullptr;
        if (&site != m_model.mainSite &&
            static_cast<int>(site.GetPages().size()) >= g_thePrefs->MaxExternalPageCount)
            return nullptr;
        auto page = std::make_unique<CPage>(link, &site);
        page->SetPageId(m_model.mainSite->NextPageId());
        g_theLog.Printf(LOG_CRAWL, "AddPage: %d '%s'\n", static_cast<int>(site.GetPages().size()),
                        page->GetUrl().c_str());
        target = site.AddPage(std::move(page));
        m_unvisitedPages += int(target->GetReportedStatus() == kStatusNotVisited);
    }
    target->AddInLink(&link);
    link.SetTargetPage(target);
    // A non-fragment link with a '#' that reaches an already visited page marks that page as
    // reached again.
    if (link.GetHref().View().find('#') != std::string_view::npos &&
        link.GetLocality() != kLocalityFragment && target->HasFlag(kPageVisited))
        target->SetFlag(kPageReachedAgain, true);
    return target;
}
