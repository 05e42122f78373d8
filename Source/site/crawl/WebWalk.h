#pragma once
// One crawl of a web: the main site's pages in the order they were found,
// each collected, while the list grows with the pages their links lead to;
// with kModeAllSites a second pass over the pages reached again through a
// fragment. It holds the web it builds and the download layer it uses.
#include "site/crawl/AliasResolver.h"
#include "site/crawl/PageCollector.h"
#include "site/model/Web.h"

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>

class CWebWalk {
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

private:
    // The walk's start link, owned by the web; an update reuses an equal one
    // the page already has.
    CLink* AddStartLink(std::unique_ptr<CLink> start, TraverseKind kind);
    void DropStartLink(const CLink* link);
    void ReadRobotsTxt(CSite& site);
    CPage* NextUnvisitedPage();
    // The page NextUnvisitedPage gives next on the main site, left unvisited.
    CPage* PeekNextPage() const;
    CPage* NextUnvisitedPageOfAllSites();
    void SweepSitesPassedOver();
    void Walk(uint64_t startedMs, int& handedOut);
    void CollectPage(CPage& page);
    void ReportProgress(const CPage& page, int handedOut, uint64_t startedMs);

    CWeb& m_web;
    IBrowserControl* m_browser;
    CAliasResolver m_aliases;
    CPageCollector m_collector;
    // The all-sites first pass: the places, in the web's order, of the
    // sites that may still hold a page not handed out, and each site's place.
    std::set<std::size_t> m_openSites;
    std::unordered_map<const CSite*, std::size_t> m_sitePlaces;
    uint64_t m_lastSweepMs = 0;
};
