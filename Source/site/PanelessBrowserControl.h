#pragma once
// The download layer without a browser pane, for runs with no window
// (benchmarks, tools, tests): showing a page only downloads it.
#include "site/BrowserControl.h"

class CPanelessBrowserControl final : public CBrowserControl {
public:
    CPageHeaders LoadPage(CPage& page, int flags) override { return DownloadPage(page, flags); }
};
