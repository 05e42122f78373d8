#pragma once
// What the crawl asks of the page checker, which lives in a higher layer and
// installs itself. Which types are checked is ContentKind.h's.
#include "foundation/Global.h"

class CPage;
class IWalkContext;

class IPageChecker {
public:
    virtual ~IPageChecker() = default;

    // Checks the page against the rules, adding its issues; links the rules
    // find join the web through the walk.
    virtual void Check(CPage& page, IWalkContext& walk) = 0;
    // A crawl begins: what pages switched off in the last one is on again.
    virtual void BeginCrawl() {}
};

extern CGlobal<IPageChecker> g_thePageChecker;
