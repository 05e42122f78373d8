#pragma once
// The page checker the model calls for a collected page (which pages, and
// whether checking is on at all, the page decides). It checks against the
// installed rule set, and checks nothing while that holds no rule.
#include "site/crawl/IPageChecker.h"

class CPageChecker : public IPageChecker {
public:
    // Registers the checkers of each content kind.
    CPageChecker();
    void Check(CPage& page, IWalkContext& walk) override;
    void BeginCrawl() override;
};
