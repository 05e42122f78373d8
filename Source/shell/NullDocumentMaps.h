#pragma once
// The site maps of a build without map styles: a crawl ends without a map,
// and site files cannot be read or written.
#include "shell/DocumentMaps.h"

class CNullDocumentMaps final : public IDocumentMaps {
public:
    bool HasCurrentMap() const override { return false; }
    bool PrepareMap(CrawlKind) override { return false; }
    void MakePreparedMap() override {}
    void DiscardPreparedMap() override {}
    void ShowInBrowser(int) override {}
    void Open(const std::string& path) override;
    void Save(const std::string& path) override;
    std::string GetMapPagePath() const override { return {}; }
    std::string GetSiteFilePath() const override { return {}; }
};
