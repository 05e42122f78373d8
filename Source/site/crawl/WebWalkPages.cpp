// How a link found anywhere becomes a page, within the limits of a crawl.
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "site/crawl/WebWalk.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"

// A page that is not followed in this mode hands its links to the page that
// led here; such a link still names this page as its source, which is sound
// only because pages die together.
CPage* CWebWalk::AddLink(CPage& page, std::unique_ptr<CLink> link) {
    if (!link)
        return nullptr;
    if (link->GetUrl().View().starts_with("data:") || link->GetDepth() > kMaxLinkDepth)
        return nullptr;
    // A link the page already had costs no new one: refused at the limit,
    // it would be taken as gone and removed with all the page's others.
    if (m_kind == kKindRecheck) {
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
    if (m_web.GetLinkCount() >= g_thePrefs->MaxLinkCount)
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
const CLinkAddressIndex& CWebWalk::OutLinksOfRecheckedPage(const CPage& page) {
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

void CWebWalk::ForgetRecheckIndex() {
    m_recheckIndex.links.Clear();
    m_recheckIndex.page = nullptr;
    m_recheckIndex.lastFiled = nullptr;
    m_recheckIndex.filed = 0;
}

void CWebWalk::RemoveLinksNotFoundAgain(CPage& page) {
    ForgetRecheckIndex();
    page.RemoveOutLinksIf([](const CLink& link) { return !link.HasFlag(kLinkFoundAgain); });
    for (const auto& link : page.GetOutLinks())
        link->SetFlag(kLinkFoundAgain, false);
}

CPage* CWebWalk::AddLinkTarget(CLink* link) {
    if (!link)
        return nullptr;
    CPage* page = nullptr;
    if (link->IsFollowable()) {
        CSite* site = m_web.FindSiteOf(*link);
        if (!site)
            site = m_web.CreateSite(*link);
        if (m_web.GetPageCount() < g_thePrefs->MaxPageCount) {
            const CPage* source = link->GetSourcePage();
            // A web page's file: link would read this machine's files.
            const bool localFromWeb = link->GetScheme() == kSchemeFile && source &&
                                      source->GetOwnLink() &&
                                      source->GetOwnLink()->GetScheme() != kSchemeFile;
            const CSite* const main = m_web.GetMainSite();
            const bool mayAdd =
                m_web.GetTraverseMode() == kModeAllSites
                    ? (site == main || (source && source->GetSite() == main)) && !localFromWeb
                    : site == main;
            if (mayAdd)
                page = AddPage(*site, *link);
        } else {
            page = m_web.FindExistingPage(*link);
        }
    }
    m_web.RegisterLink(*link);
    m_web.CountAddedLink(page && !page->GetInLinks().empty() && page->GetInLinks().front() == link);
    return page;
}

CPage* CWebWalk::AddPage(CSite& site, CLink& link) {
    if (!link.IsFollowable() || m_web.IsBlocked(&link) || site.IsExcluded(link))
        return nullptr;
    CPage* target = nullptr;
    if (link.GetLocality() == kLocalityFragment) {
        target = link.GetSourcePage();
    } else {
        target = m_web.FindExistingPage(link);
    }
    if (!target) {
        CSite* const main = m_web.GetMainSite();
        if (link.GetDepth() > m_web.GetDepthLimit())
            return nullptr;
        if (&site != main &&
            static_cast<int>(site.GetPages().size()) >= g_thePrefs->MaxExternalPageCount)
            return nullptr;
        auto page = std::make_unique<CPage>(link, &site);
        page->SetPageId(main->NextPageId());
        g_theLog.Printf(LOG_CRAWL, "AddPage: %d '%s'\n", static_cast<int>(site.GetPages().size()),
                        page->GetUrl().c_str());
        target = site.AddPage(std::move(page));
        if (m_kind != kKindNone && m_web.GetTraverseMode() == kModeAllSites)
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
