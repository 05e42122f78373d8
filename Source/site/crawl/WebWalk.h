#pragma once
// One crawl of a web: the main site's pages in the order they were found,
// each collected, while the list grows with the pages their links lead to;
// with kModeAllSites a second pass over the pages reached again through a
// fragment. It holds the web it builds and the download layer it uses, keeps
// the state and the limits of the walk, and is the context it hands to each
// page's parse and check.
#include "site/crawl/AliasResolver.h"
#include "site/crawl/PageCollector.h"
#include "site/model/IWalkContext.h"
#include "site/model/LinkAddressIndex.h"
#include "site/model/Web.h"

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class CWebWalk : public IWalkContext {
public:
    // browser may be null: pages are then found but not collected.
    CWebWalk(CWeb& web, IBrowserControl* browser);

    // Builds the model from the start link page by page, within the limits,
    // and rebuilds the page tree. kKindRecheck keeps the model and updates
    // it. A held error (low memory) is thrown after the tree is built.
    void Traverse(std::unique_ptr<CLink> start, TraverseMode mode, TraverseKind kind);
    // The next page of the first pass, or null; low memory throws a CError
    // of severity 1 outside kModeAllSites.
    CPage* GetNextPage();
    // The next page of the second pass (kModeAllSites only), or null.
    CPage* GetNextAnchorPage();
    // After the walk: binds the links that found no page while the walk
    // ran, and empty titles and status texts become "Unvisited".
    void FinishPages();
    // The crawl bar's percentage for a number of pages done: it follows the
    // logarithm of the number, at most 98.
    static int ProgressPercent(int done);

    // IWalkContext.
    CWeb& GetWeb() const override { return m_web; }
    IBrowserControl* GetBrowser() const override { return m_browser; }
    TraverseKind GetTraverseKind() const override { return m_kind; }
    void ResolveAlias(CLink& link) const override;
    CPage* AddLink(CPage& page, std::unique_ptr<CLink> link) override;

    // What the walk does with the model, set by Traverse for its run; set
    // here only to add links outside a run as an update would.
    void SetTraverseKind(TraverseKind kind) { m_kind = kind; }
    // A link found anywhere becomes a page here, within the crawl's limits.
    CPage* AddLinkTarget(CLink* link);
    // After a page's update: removes the out-links its parse did not find
    // again and clears the marks of the others.
    void RemoveLinksNotFoundAgain(CPage& page);

private:
    // The walk's start link, owned by the web; an update reuses an equal one
    // the page already has.
    CLink* AddStartLink(std::unique_ptr<CLink> start, TraverseKind kind);
    void ReadRobotsTxt(CSite& site);
    CPage* NextUnvisitedPage();
    // The page NextUnvisitedPage gives next on the main site, left unvisited.
    CPage* PeekNextPage() const;
    CPage* NextUnvisitedPageOfAllSites();
    void SweepSitesPassedOver();
    void Walk(uint64_t startedMs, int& handedOut);
    void CollectPage(CPage& page);
    void ReportProgress(const CPage& page, int handedOut, uint64_t startedMs);
    CPage* AddPage(CSite& site, CLink& link);
    // The out-links of the page being updated, by address.
    const CLinkAddressIndex& OutLinksOfRecheckedPage(const CPage& page);
    void ForgetRecheckIndex();

    CWeb& m_web;
    IBrowserControl* m_browser;
    TraverseKind m_kind = kKindNone;
    CAliasResolver m_aliases;
    // Links found on pages resolve aliases only while Traverse runs a walk
    // of a kind other than kKindNone.
    bool m_resolvingAliases = false;
    CPageCollector m_collector;
    // Running counts of the walk, so that no page asks for a scan of all.
    int m_unvisitedPages = 0;
    // The sites an all-sites walk added pages to since its first pass last
    // looked, so that it need not ask every site for its next page.
    std::vector<CSite*> m_grownSites;
    // The all-sites first pass: the places, in the web's order, of the
    // sites that may still hold a page not handed out, and each site's place.
    std::set<std::size_t> m_openSites;
    std::unordered_map<const CSite*, std::size_t> m_sitePlaces;
    uint64_t m_lastSweepMs = 0;
    // An update compares every link found on a page with the links the page
    // had: by address, not by a scan of all of them. It files the page's
    // out-links up to lastFiled, the one at place filed - 1.
    struct RecheckIndex {
        const CPage* page = nullptr;
        const CLink* lastFiled = nullptr;
        std::size_t filed = 0;
        CLinkAddressIndex links;
    };
    RecheckIndex m_recheckIndex;
};
