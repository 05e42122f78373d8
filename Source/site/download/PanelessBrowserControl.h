#pragma once
// The download layer without a browser pane, for runs with no window
// (benchmarks, tools, tests): showing a page only downloads it, and page
// pictures come from the off-screen renderer alone.
#include "site/download/BrowserControl.h"

class CPanelessBrowserControl final : public CBrowserControl {
public:
    CPageHeaders LoadPage(CPage& page, int flags) override { return DownloadPage(page, flags); }
    QImage SnapPage(CPage& page, const CPageHeaders& headers, int flags) override;
};
