#pragma once
// The document's maps over the program's current site map (g_theSiteMap):
// the map a crawl ends with, opening and saving site files.
#include "shell/DocumentMaps.h"

#include <memory>
#include <string>

class CMapStyle;

class CCurrentDocumentMaps final : public IDocumentMaps {
public:
    CCurrentDocumentMaps();
    ~CCurrentDocumentMaps() override;

    bool HasCurrentMap() const override;
    bool PrepareMap(CrawlKind kind) override;
    void MakePreparedMap() override;
    void DiscardPreparedMap() override;
    void Regenerate() override;
    void ShowInBrowser(int loadFlags) override;
    void Open(const std::string& path) override;
    void Save(const std::string& path) override;
    std::string GetMapPagePath() const override;
    std::string GetSiteFilePath() const override;

private:
    std::unique_ptr<CMapStyle> m_style;
    std::string m_thumbnailsFolder;
};
