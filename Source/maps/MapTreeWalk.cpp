#include "maps/MapTreeWalk.h"

#include "foundation/StackSpace.h"
#include "site/Page.h"
#include "site/Site.h"
#include "site/Web.h"

bool IsNewPage(const CPage& page, uint64_t newPageCutoff) {
    // A page whose server gave no time is not known to be new.
    const uint64_t modified = page.GetHeaders().lastModified;
    return modified != 0 && modified >= newPageCutoff;
}

bool IsMainHomePage(const CPage* page) {
    const CSite* main = g_theWeb ? g_theWeb->GetMainSite() : nullptr;
    return page && main && page == main->GetHomePage();
}

int HomeLevelBonus(const CPage* home) {
    return IsMainHomePage(home) && g_theWeb->GetMainSite()->HomeLinksToOnePage() ? 1 : 0;
}

SubtreeCounts CountSubtree(const CTreePageStruct& node) {
    SubtreeCounts counts;
    ForEachVisibleChild(node, [&counts](const CTreePageStruct&) { ++counts.children; });
    counts.descendants = node.CountVisibleDescendants();
    return counts;
}

bool DescentLimits::Allow(int level, std::size_t itemCount) const {
    return level < levelLimit && HasStackSpace() && (!preview || itemCount < kPreviewItemCap);
}
