#pragma once
// How the map layouts walk the page tree: the visible children of a node,
// how far down a layout may go, and which pages count as new.
#include "site/model/TreePageStruct.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CPage;

// Items a preview lays out at most, so that the style dialog stays quick.
inline constexpr std::size_t kPreviewItemCap = 200;

// Changed at or after the cutoff (a FILETIME, as CPrefs::GetNewPageCutoff
// gives it), as its Last-Modified time says; a page without one is not new.
bool IsNewPage(const CPage& page, uint64_t newPageCutoff);

// 1 when home is the main site's home page and every link on it leads to
// one page (that page then stands in for the home page's level), else 0.
int HomeLevelBonus(const CPage* home);

// Visible children and visible descendants of a node.
struct SubtreeCounts {
    int children = 0;
    int descendants = 0;
    // Some child has children of its own.
    bool HasGrandchildren() const { return descendants >= 2 && children < descendants; }
};
SubtreeCounts CountSubtree(const CTreePageStruct& node);

// The pages above home in the tree, the nearest first.
std::vector<CPage*> AncestorPages(const CPage& home);

// The page whose item shows page on a map of three levels whose home is
// the site's top page: page itself down to the second level below the top,
// else its ancestor there (whose sub-map holds it); null for none.
const CPage* PageShownAtTopLevels(const CPage& page);

// When a layout may go down to a level: below the level limit, with stack
// left for the recursion, and in a preview only while it holds fewer
// than kPreviewItemCap items.
struct DescentLimits {
    int levelLimit = 0;
    bool preview = false;
    bool Allow(int level, std::size_t itemCount) const;
};

// Calls f(child) for every visible child of node in tree order, stopping
// at a child without a page.
template <class F>
void ForEachVisibleChild(const CTreePageStruct& node, F&& f) {
    for (const CTreePageStruct* child = node.GetFirstVisibleChild(); child && child->GetPage();
         child = child->GetNextVisibleSibling())
        f(*child);
}
