/*
 * Lists the pages a map with sub-maps prints, breadth first from home. The visible children of
 * each listed page that hasSubMap accepts are appended, and then they are walked in turn.
 */
#include "maps/PrintPages.h"

#include "maps/MapTreeWalk.h"
#include "site/model/Page.h"

std::vector<CPage*>
CollectPrintPages(CPage* home, int levelLimit,
                  const std::function<bool(const CTreePageStruct&)>& hasSubMap) {
    std::vector<CPage*> pages;
    if (!home)
        return pages;
    pages.push_back(home);
    const DescentLimits limits{levelLimit, false};
    // Indexes, not iterators: the list grows while it is walked.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const CTreePageStruct* node = pages[i]->GetNode();
        // A page without a tree node has nothing below it to list.
        if (!node || !limits.Allow(1, 0))
            continue;
        ForEachVisibleChild(*node, [&](const CTreePageStruct& child) {
            if (hasSubMap(child))
                pages.push_back(child.GetPage());
        });
    }
    return pages;
}
