/*
 * Small helpers for walking the map's page tree: which pages count as new, how far a descent may
 * go, how much a subtree holds and which ancestors stand above a page.
 */
#include "maps/MapTreeWalk.h"

#include "foundation/StackSpace.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"

bool IsNewPage(const CPage& page, uint64_t newPageCutoff) {
    // A page whose server gave no time is not known to be new.
    const uint64_t modified = page.GetHeaders().lastModified;
    // A page with lastModified 0 is never new, while a time equal to the cutoff is.
    return modified != 0 && modified >= newPageCutoff;
}

int HomeLevelBonus(const CPage* home) {
    const CSite* main = g_theWeb ? g_theWeb->GetMainSite() : nullptr;
    // Gives one extra level only when home is the main site's home page and that site's home links
    // to just one page.
    return home && main && home == main->GetHomePage() && main->HomeLinksToOnePage() ? 1 : 0;
}

SubtreeCounts CountSubtree(const CTreePageStruct& node) {
    SubtreeCounts counts;
    ForEachVisibleChild(node, [&counts](const CTreePageStruct&) { ++counts.children; });
    counts.descendants = node.CountVisibleDescendants();
    return counts;
}

bool DescentLimits::Allow(int level, std::size_t itemCount) const {
    // A preview also stops once kPreviewItemCap items are gathered.
    return level < levelLimit && HasStackSpace() && (!preview || itemCount < kPreviewItemCap);
}

std::vector<CPage*> AncestorPages(const CPage& home) {
    std::vector<CPage*> ancestors;
    // Collects the parent pages nearest first and stops at the first node that has no page.
    for (const CTreePageStruct* node = home.GetNode() ? home.GetNode()->GetParent() : nullptr;
         node && node->GetPage(); node = node->GetParent())
        ancestors.push_back(node->GetPage());
    return ancestors;
}

const CPage* PageShownAtTopLevels(const CPage& page) {
    const CTreePageStruct* node = page.GetNode();
    int level = 0;
    for (const CTreePageStruct* up = node ? node->GetParent() : nullptr; up; up = up->GetParent())
        ++level;
    const CPage* shown = &page;
    // A page four ancestors deep moves up twice, to its depth-2 ancestor's page, which may be
    // null; a page at depth 2 or less shows itself.
    for (; node && level > 2; --level) {
        node = node->GetParent();
        shown = node ? node->GetPage() : nullptr;
    }
    return shown;
}
