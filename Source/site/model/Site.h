#pragma once
// One host (or, for local files, one folder tree) reached by a crawl: its
// start link, its pages in discovery order with the home page first, its
// robots.txt rules and what the crawl learned about the server.
#include "site/model/IPageSite.h"
#include "site/model/Page.h"
#include "site/model/PageTitles.h"
#include "site/model/PersistentObj.h"
#include "site/model/WebScope.h"

#include <functional>
#include <memory>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

class CLink;
class CTreeSiteStruct;

class CSite final : public CPersistent<FourCC("Site"), 5, IPageSite> {
public:
    // An empty site (the stream's factory).
    CSite();
    // A site whose start link is a copy of link.
    explicit CSite(const CLink& link);
    ~CSite() override;
    CSite(const CSite&) = delete;
    CSite& operator=(const CSite&) = delete;

    CLink* GetStartLink() const override { return m_startLink.get(); }
    CLink* GetBaseLink() const override { return m_baseLink.get(); }
    void SetBaseLink(std::unique_ptr<CLink> link);
    CPage* GetHomePage() const override { return m_homePage; }
    const std::vector<std::unique_ptr<CPage>>& GetPages() const { return m_pages; }
    // Appends a page; the first becomes the home page.
    CPage* AddPage(std::unique_ptr<CPage> page);
    // The first of the pages with the id, or null, through an index of the
    // ids that catches up with pages added since.
    CPage* FindPageById(int id) const;
    void OnPageIdChanged(int oldId) override;

    CTreeSiteStruct* GetSiteStruct() const { return m_siteStruct.get(); }
    // With a struct: installs it and gives every page a new node. Without:
    // gives the pages that have no node one from the present struct.
    void SetSiteStruct(std::unique_ptr<CTreeSiteStruct> siteStruct);

    const std::vector<std::unique_ptr<CLink>>& GetRobotsRules() const { return m_robotsRules; }
    void AddRobotsRule(std::unique_ptr<CLink> rule);
    bool IsBlocked() const { return m_blocked; }
    void SetBlocked(bool blocked) { m_blocked = blocked; }
    // Whether robots.txt, or the blocked mark, keeps the link out.
    bool IsExcluded(const CLink& link) const;

    // The scope of the web that holds the site; the web sets it.
    void SetScope(const WebScope* scope) { m_scope = scope; }
    bool IsMainSite() const override { return m_scope && m_scope->mainSite == this; }
    TraverseMode GetTraverseMode() const override {
        return m_scope ? m_scope->traverseMode : kModeNone;
    }

    // The main site's counter numbers the pages of every site.
    int GetPageIdCounter() const { return m_pageIdCounter; }
    int NextPageId() { return ++m_pageIdCounter; }
    void RaisePageIdCounter(int id) {
        if (id > m_pageIdCounter)
            m_pageIdCounter = id;
    }

    // Whether the server compares URLs without letter case; change it
    // through CWeb::SetCaseInsensitive, which keeps the registry in step.
    bool IsCaseInsensitive() const override { return m_caseInsensitive; }
    void SetCaseInsensitiveFlag(bool on) { m_caseInsensitive = on; }
    bool AreAliasesConfirmed() const { return m_aliasesConfirmed; }
    void SetAliasesConfirmed(bool on) { m_aliasesConfirmed = on; }

    void AddTitle(CPage& page, const CInternString& oldTitle) override;
    TitleEntry LookupTitle(const CPage& page) const;
    // Counts again the titles of the pages that have their own.
    void RebuildTitles();

    bool HomeLinksToOnePage() const;
    // The walk's next page, marked visited, or null; scans on from where
    // the last call stopped, and drops check texts 60 s old on the way.
    CPage* GetNextUnvisitedPage();
    // The page GetNextUnvisitedPage would give now, left as it is.
    CPage* PeekNextUnvisitedPage() const;
    // Marks a visited page of this site reached again through a fragment;
    // the second pass hands such pages out in the order they were found.
    void MarkReachedAgain(CPage& page);
    // The next page reached again through a fragment, or null.
    CPage* GetNextAnchorPage();
    // Also queues again the pages still marked reached-again (a read file).
    void ClearVisited();
    // Drops the old check texts of the visited pages, looking at most once
    // every kCheckTextSweepMs.
    void SweepOldCheckTexts(uint64_t now);
    static constexpr uint64_t kCheckTextSweepMs = 5000;
    std::size_t EstimateMemory() const;

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    bool IsValid() const override { return m_startLink != nullptr; }
    int32_t CountObjects() const override;
    // Makes the read site whole: its home page among its pages, its pages
    // its own, its titles counted.
    void FinishRead();

private:
    std::unique_ptr<CTreeSiteStruct> m_siteStruct;
    const WebScope* m_scope = nullptr;
    std::unique_ptr<CLink> m_startLink;
    CPage* m_homePage = nullptr;
    std::vector<std::unique_ptr<CPage>> m_pages;
    // Id -> first page of that id, over the first m_indexedPages pages.
    mutable std::unordered_map<int, CPage*> m_pagesById;
    mutable std::size_t m_indexedPages = 0;
    std::vector<std::unique_ptr<CLink>> m_robotsRules;
    bool m_blocked = false;
    std::unique_ptr<CLink> m_baseLink;
    int m_pageIdCounter = 0;
    // Pages before this index are visited by the running walk.
    std::size_t m_walkCursor = 0;
    // Pages marked reached again, not yet handed out, the first found (the
    // lowest page id) on top.
    using PageById = std::pair<int, CPage*>;
    std::priority_queue<PageById, std::vector<PageById>, std::greater<>> m_reachedAgain;
    uint64_t m_lastExpirySweepMs = 0;
    bool m_caseInsensitive = true;
    bool m_aliasesConfirmed = false;
    CPageTitles m_titles;
};

// A page's site is a CSite.
inline CSite* CPage::GetSite() const { return static_cast<CSite*>(m_site); }
inline void CPage::SetSite(CSite* site) { m_site = site; }
