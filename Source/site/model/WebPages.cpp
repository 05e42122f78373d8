// How a link found anywhere becomes a page, within the limits of a crawl.
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"

// A page that is not followed in this mode hands its links to the page that
// led here; such a link still names this page as its source, which is sound
// only because pages die together.
CPage* CWeb::AddLink(CPage& page, std::unique_ptr<CLink> link) {
    if (!link)
        return nullptr;
    if (link->GetUrl().View().starts_with("data:") || link->GetDepth() > kMaxLinkDepth)
        return nullptr;
    // A link the page already had costs no new one: refused at the limit,
    // it would be taken as gone and removed with all the page's others.
    if (m_traverseKind == kKindRecheck) {
        bool known = false;
        OutLinksOfRecheckedPage(page).ForEachCandidate(*link, [&link, &known](CLink& out) {
            if (out.IsSameUrl(*link)) {
                out.SetFlag(kLinkFoundAgain, true);
                known = true;
            }
        });
        if (known)
            return nullptr;
        link->SetFlag(kLinkFoundAgain, true);
    }
    if (m_linkCount >= g_thePrefs->MaxLinkCount)
        return nullptr;
    CPage* const result = AddLinkTarget(link.get());
    CPage* holder = &page;
    const CLink* own = page.GetOwnLink();
    if (own && !own->IsFollowableInMode() && own->GetSourcePage())
        holder = own->GetSourcePage();
    holder->AppendOutLink(std::move(link));
    return result;
}

// The index follows the page's out-links as they grow; anything else that
// changed them (another page, a removal) makes it afresh.
const CLinkAddressIndex& CWeb::OutLinksOfRecheckedPage(const CPage& page) {
    RecheckIndex& index = m_recheckIndex;
    const auto& outLinks = page.GetOutLinks();
    if (index.page != &page || index.filed > outLinks.size() ||
        (index.filed > 0 && outLinks[index.filed - 1].get() != index.lastFiled)) {
        ForgetRecheckIndex();
        index.page = &page;
    }
    for (; index.filed < outLinks.size(); ++index.filed)
        index.links.Add(*outLinks[index.filed]);
    index.lastFiled = index.filed > 0 ? outLinks[index.filed - 1].get() : nullptr;
    return index.links;
}

void CWeb::ForgetRecheckIndex() {
    m_recheckIndex.links.Clear();
    m_recheckIndex.page = nullptr;
    m_recheckIndex.lastFiled = nullptr;
    m_recheckIndex.filed = 0;
}

void CWeb::RemoveLinksNotFoundAgain(CPage& page) {
    ForgetRecheckIndex();
    page.RemoveOutLinksIf([](const CLink& link) { return !link.HasFlag(kLinkFoundAgain); });
    for (const auto& link : page.GetOutLinks())
        link->SetFlag(kLinkFoundAgain, false);
}

CPage* CWeb::AddLinkTarget(CLink* link) {
    if (!link)
        return nullptr;
    CPage* page = nullptr;
    if (link->IsFollowable()) {
        CSite* site = FindSiteOf(*link);
        if (!site)
            site = CreateSite(*link);
        if (m_pageCount < g_thePrefs->MaxPageCount) {
            const CPage* source = link->GetSourcePage();
            // A web page's file: link would read this machine's files.
            const bool localFromWeb = link->GetScheme() == kSchemeFile && source &&
                                      source->GetOwnLink() &&
                                      source->GetOwnLink()->GetScheme() != kSchemeFile;
            const bool mayAdd = m_model.scope.traverseMode == kModeAllSites
                                    ? (site == m_model.scope.mainSite ||
                                       (source && source->GetSite() == m_model.scope.mainSite)) &&
                                          !localFromWeb
                                    : site == m_model.scope.mainSite;
            if (mayAdd)
                page = AddPage(*site, *link);
        } else {
            page = FindExistingPage(*link);
        }
    }
    RegisterLink(*link);
    ++m_linkCount;
    if (page && !page->GetInLinks().empty() && page->GetInLinks().front() == link)
        ++m_pageCount;
    return page;
}

CPage* CWeb::AddPage(CSite& site, CLink& link) {
    if (!link.IsFollowable() || IsBlocked(&link) || site.IsExcluded(link))
        return nullptr;
    CPage* target = nullptr;
    if (link.GetLocality() == kLocalityFragment) {
        target = link.GetSourcePage();
    } else {
        target = FindExistingPage(link);
    }
    if (!target) {
        if (link.GetDepth() > m_model.depthLimit)
            return nullptr;
        if (&site != m_model.scope.mainSite &&
            static_cast<int>(site.GetPages().size()) >= g_thePrefs->MaxExternalPageCount)
            return nullptr;
        auto page = std::make_unique<CPage>(link, &site);
        page->SetPageId(m_model.scope.mainSite->NextPageId());
        g_theLog.Printf(LOG_CRAWL, "AddPage: %d '%s'\n", static_cast<int>(site.GetPages().size()),
                        page->GetUrl().c_str());
        target = site.AddPage(std::move(page));
        if (m_traverseKind != kKindNone && m_model.scope.traverseMode == kModeAllSites)
            m_grownSites.push_back(&site);
        m_unvisitedPages += int(target->GetReportedStatus() == kStatusNotVisited);
    }
    target->AddInLink(&link);
    link.SetTargetPage(target);
    if (link.GetHref().View().find('#') != std::string_view::npos &&
        link.GetLocality() != kLocalityFragment && target->HasFlag(kPageVisited))
        target->GetSite()->MarkReachedAgain(*target);
    return target;
}
