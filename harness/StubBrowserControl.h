#pragma once
// A download layer without a network: every download answers with the set
// status and leaves the page's body in the set file. For tests, fuzz
// targets and benchmarks that run the model on its own.
#include "site/download/IBrowserControl.h"

#include <string>

class StubBrowserControl : public IBrowserControl {
public:
    CPageHeaders DownloadPage(CPage&, int) override {
        ++downloads;
        CPageHeaders headers;
        headers.status = status;
        return headers;
    }
    CPageHeaders DownloadHeaders(const std::string&) override { return {}; }
    std::string GetPageFileName(const CPage&) const override { return fileName; }
    QImage SnapPage(CPage&, const CPageHeaders&, int) override { return {}; }
    void AddRenderedLinks(CPage&, IWalkContext&) override {}
    uint64_t GetEndOfLastDownload() const override { return 0; }

    int status = 200;
    std::string fileName = "/nowhere/page.htm";
    int downloads = 0;
};
