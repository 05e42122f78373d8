#pragma once
// Whether the browser pane's pages are silent: on while a crawl walks, so
// that nothing a crawled page opens can wait for a user. One switch serves
// every page; the main window turns it, on the user-interface thread.
#include "foundation/Global.h"

class CCrawlPolicy {
public:
    void SetOn(bool on) { m_on = on; }
    bool IsOn() const { return m_on; }

private:
    bool m_on = false;
};

extern CGlobal<CCrawlPolicy> g_crawlPolicy;
