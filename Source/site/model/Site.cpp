#include "site/model/Site.h"

#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/TreePageStruct.h"
#include "site/model/TreeSiteStruct.h"

#include <algorithm>

CSite::CSite() = default;

CSite::CSite(const CLink& link) : m_startLink(std::make_unique<CLink>(link, link.GetType())) {}

CSite::~CSite() {
    // Pages first: their nodes and links refer to what the site holds.
    m_titles.Clear();
    m_homePage = nullptr;
    m_reachedAgain = {};
    m_pages.clear();
}

void CSite::SetBaseLink(std::unique_ptr<CLink> link) { m_baseLink = std::move(link); }

CPage* CSite::AddPage(std::unique_ptr<CPage> page) {
    CPage* const added = page.get();
    if (m_pages.empty())
        m_homePage = added;
    m_pages.push_back(std::move(page));
    return added;
}

CPage* CSite::FindPageById(int id) const {
    // Pages are only ever appended, so the index takes the new ones in
    // order; the first page of an id keeps it, as a scan would find it.
    for (; m_indexedPages < m_pages.size(); ++m_indexedPages) {
        CPage* page = m_pages[m_indexedPages].get();
        m_pagesById.try_emplace(page->GetPageId(), page);
    }
    const auto it = m_pagesById.find(id);
    return it == m_pagesById.end() ? nullptr : it->second;
}

void CSite::OnPageIdChanged(int oldId) {
    // A page that is indexed has its old id in the index (itself or an
    // earlier page of that id); any other page is taken when the index
    // catches up. Ids change once, when a page is numbered, so starting
    // over is rare.
    if (m_pagesById.count(oldId) == 0)
        return;
    m_pagesById.clear();
    m_indexedPages = 0;
}

void CSite::SetSiteStruct(std::unique_ptr<CTreeSiteStruct> siteStruct) {
    ClearVisited();
    const bool fresh = siteStruct != nullptr;
    if (fresh)
        m_siteStruct = std::move(siteStruct);
    if (!m_siteStruct)
        return;
    for (const auto& page : m_pages) {
        if (!fresh && page->GetNode())
            continue;
        if (auto node = m_siteStruct->CreateChild(page.get()))
            page->SetNode(std::move(node));
    }
}

void CSite::AddRobotsRule(std::unique_ptr<CLink> rule) { m_robotsRules.push_back(std::move(rule)); }

bool CSite::IsExcluded(const CLink& link) const {
    for (const auto& rule : m_robotsRules)
        if (link.MatchesPattern(*rule))
            return true;
    // http and https of one host are one site: its rules hold for both.
    if (!m_robotsRules.empty() && link.GetScheme() == kSchemeHttp) {
        const std::string_view address = link.GetUrl().View();
        std::string other;
        if (address.starts_with("https://"))
            other = "http://" + std::string(address.substr(8));
        else if (address.starts_with("http://"))
            other = "https://" + std::string(address.substr(7));
        for (const auto& rule : m_robotsRules)
            if (!other.empty() && MatchesUrlPattern(other, rule->GetUrl().View()))
                return true;
    }
    return m_blocked;
}

void CSite::AddTitle(CPage& page, const CInternString& oldTitle) {
    m_titles.Move(page, oldTitle, page.GetTitle());
}

TitleEntry CSite::LookupTitle(const CPage& page) const { return m_titles.Lookup(page.GetTitle()); }

// After a file is read: titles the pages took themselves are those of pages
// that answered; the others carry status texts.
void CSite::RebuildTitles() {
    m_titles.Clear();
    const CInternString none;
    for (const auto& page : m_pages)
        if (!page->GetTitle().empty() && page->GetReportedStatus() == kStatusOk)
            m_titles.Move(*page, none, page->GetTitle());
}

// Links that lead nowhere do not make "one page".
bool CSite::HomeLinksToOnePage() const {
    if (!m_homePage || m_homePage->GetOutLinks().empty())
        return false;
    const CPage* first = m_homePage->GetOutLinks().front()->GetTargetPage();
    if (!first)
        return false;
    const auto& links = m_homePage->GetOutLinks();
    return std::all_of(links.begin(), links.end(),
                       [first](const auto& link) { return link->GetTargetPage() == first; });
}

void CSite::ClearVisited() {
    m_reachedAgain = {};
    for (const auto& page : m_pages) {
        page->SetFlag(kPageVisited, false);
        if (page->HasFlag(kPageReachedAgain))
            m_reachedAgain.emplace(page->GetPageId(), page.get());
    }
    m_walkCursor = 0;
}

std::size_t CSite::EstimateMemory() const {
    std::size_t bytes = sizeof(*this) + m_titles.EstimateMemory() +
                        m_pagesById.size() * (sizeof(int) + 2 * sizeof(void*)) +
                        m_pagesById.bucket_count() * sizeof(void*);
    for (const auto& page : m_pages)
        bytes += page->EstimateMemory();
    return bytes;
}
