#pragma once
// What a walk lends the steps it runs on a page (the parse, the check, the
// links of the rendered page): the web they build, the download layer they
// fetch through, and the walk's own way with a link found on a page. The
// walk (CWebWalk) implements it and hands it down, so that none of these
// steps reaches for the program's web or download layer, and nothing found
// on a page can miss the web the walk builds.
#include "site/model/PerfTimer.h"
#include "site/model/Web.h"
#include "site/model/WebScope.h"

#include <memory>

class CLink;
class CPage;
class IBrowserControl;

class IWalkContext {
public:
    virtual ~IWalkContext() = default;

    // The web the walk builds.
    virtual CWeb& GetWeb() const = 0;
    // The download layer; null where pages are found but not fetched.
    virtual IBrowserControl* GetBrowser() const = 0;
    // What the walk does with the model; kKindNone outside a running walk.
    virtual TraverseKind GetTraverseKind() const = 0;
    // While the walk runs, gives a link made from a page's text the alias
    // of its address (which may send HEAD requests through the download
    // layer); otherwise does nothing.
    virtual void ResolveAlias(CLink& link) const = 0;
    // Takes a link found on page into the web, within the walk's limits;
    // the page it leads to, or null when it was dropped or leads to none.
    virtual CPage* AddLink(CPage& page, std::unique_ptr<CLink> link) = 0;

    // The crawl's timers, which the web keeps for the crawl controller.
    CPerfTimer& GetTimer(WebTimer timer) const { return GetWeb().GetTimer(timer); }
};
