#pragma once
// The root object of every site file and the base of every kind of map.
// Writing a site file writes the map, which writes the program's web and so
// everything reachable from it; saving a map also writes its generated pages
// and pictures, which each kind adds around the base Save.
//
// The virtual operations below are the contract every map kind implements.
#include "maps/MapStyle.h"
#include "maps/PageSetup.h"
#include "maps/PrintInfo.h"
#include "platform/gfx/Rect.h"
#include "site/model/ICurrentMap.h"
#include "site/model/PersistentObj.h"

#include <QSize>

#include <memory>
#include <string>

class CObjIStream;
class CPage;
class CWeb;
namespace gfx {
class Dc;
}

class CSiteMap : public CPersistentObj, public ICurrentMap {
public:
    static constexpr uint32_t kClassId = FourCC("MapM");
    // Every map class writes this version.
    static constexpr uint16_t kVersion = 3;

    // Takes the style (null while a site file's reader makes the map). The
    // home page is the main site's home page when there is one.
    explicit CSiteMap(std::unique_ptr<CMapStyle> style);
    ~CSiteMap() override;
    CSiteMap(const CSiteMap&) = delete;
    CSiteMap& operator=(const CSiteMap&) = delete;

    // Persistence: subclasses read and write the base first, then their own
    // fields, and report their own tag with this version.
    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    // Whether the style and the root map's page setup are valid.
    bool IsValid() const override;
    int32_t CountObjects() const override;
    uint32_t GetClassId() const override { return kClassId; }
    uint16_t GetVersion() const override { return kVersion; }

    // Lays the map out from the page tree under the home page.
    virtual void Create() = 0;
    // Saves to path with MapSaveFlags (an empty path: the map's own base
    // path); subclasses call the base first, then write their pages and
    // pictures. depth is the sub-map depth. Failures: CWriteError for path.
    virtual void Save(const std::string& path, int flags, int depth);
    // Saves a preview copy in the run's temporary folder; returns its page.
    virtual std::string Preview();
    // A reduced picture of the map in rect; the base fills it with the
    // window colour.
    virtual void DrawPreview(gfx::Dc& dc, const gfx::Rect& rect);
    // Maps rendered as HTML text (XSL maps) give it here; others answer false.
    virtual bool GetHtml(std::string& html);
    virtual bool IsHtmlRendered() const { return false; }
    // Lays out and draws again after a style change.
    virtual void Redraw() {}
    // Writes the XML site map of the main site.
    virtual void WriteXml(const std::string& path, int flags);

    // Printing, as the print loop calls it.
    virtual void BeginPrinting(CPrintInfo& /*info*/, gfx::Dc& /*dc*/) {}
    virtual void PreparePrinting(CPrintInfo& /*info*/) {}
    virtual void PreparePages(CPrintInfo& /*info*/, gfx::Dc& /*dc*/,
                              const gfx::Rect& /*printable*/) {}
    // The base draws the preview picture into rect, a map pixel to the
    // printer's dots of the same size.
    virtual void PrintPage(int page, gfx::Dc& dc, const gfx::Rect& rect);
    virtual void EndPrinting(CPrintInfo& /*info*/, gfx::Dc& /*dc*/) {}
    virtual bool PrintsThroughBrowser() const { return false; }

    // True for drawn maps: only they export as an image.
    virtual bool CanSaveAsImage() const { return false; }
    // True for maps whose HTML export brings the page pictures along.
    virtual bool ExportsThumbnails() const { return false; }
    // Where the page's item lies on the map; empty when it is not drawn.
    virtual gfx::Rect GetPageRect(const CPage& page) const;
    // 1 when the page-setup dialog may offer a scale.
    virtual int CanScalePrint() const { return 0; }
    // The size of the drawn map in pixels; empty for maps that draw none.
    virtual QSize GetImageSize() const { return {}; }

    // The file that holds the page's picture for this map.
    std::string GetThumbnailPath(const CPage& page) const override;

    // Opens a site file; its map becomes the current map. Failures:
    // CReadError for path, and the current map, the model and the files
    // stay as they were.
    static CSiteMap* Open(const std::string& path);

    // Saves the next numbered display copy in the run's temporary folder
    // and shows it in the browser pane; flag kDisplayLargeWebNoSiteFile
    // leaves the site file out for a web of more than 100 pages.
    void Display(int flags, bool onWorker);
    static constexpr int kDisplayLargeWebNoSiteFile = 0x200000;
    // A copy no window will show, of a map the run saves itself: only its
    // pages are written, as they number the nested sub-maps and size the
    // print area; no site file and no pictures.
    static constexpr int kDisplayUnseen = 0x400000;
    // Shows the map page in the browser pane; false when it does not exist.
    bool ShowInBrowser(int loadFlags) const;

    CSiteMap* GetRootMap();
    const CSiteMap* GetRootMap() const;
    // The root map's page setup, made on first use.
    CPageSetup& GetPageSetup() const;

    CMapStyle* GetStyle() const { return m_style.get(); }
    // Gives the map back a style of its own class (a copy kept to undo
    // edits) and returns the one it had. Another class: an internal error.
    std::unique_ptr<CMapStyle> ReplaceStyle(std::unique_ptr<CMapStyle> style);
    // A map made to replace another keeps the user's print choices, which a
    // new map would otherwise lose; the print area follows the new layout.
    void TakePageSetup(const CSiteMap& replaced);
    CPage* GetHomePage() const { return m_homePage; }
    void SetHomePage(CPage* page) { m_homePage = page; }
    // A sub-map's parent; null for a root map.
    CSiteMap* GetParentMap() const { return m_parentMap; }
    void SetParentMap(CSiteMap* parent) { m_parentMap = parent; }
    // On the root map: the number for the next sub-map page file.
    int NextSubMapNumber() { return ++GetRootMap()->m_subMapCounter; }

    const std::string& GetBasePath() const { return m_basePath; }
    const std::string& GetMapPagePath() const { return m_mapPagePath; }
    void SetPaths(std::string basePath, std::string mapPagePath);
    const std::string& GetThumbnailsFolder() const { return m_thumbnailsFolder; }
    void SetThumbnailsFolder(std::string folder) { m_thumbnailsFolder = std::move(folder); }

    // Set when a layout left pages out to keep the map within its limits.
    bool ArePagesDropped() const { return m_pagesDropped; }
    void SetPagesDropped(bool dropped) { m_pagesDropped = dropped; }
    // Set on the style dialog's preview map: layouts may stop early. Not stored.
    bool IsPreviewMap() const { return m_previewMap; }
    void SetPreviewMap(bool preview) { m_previewMap = preview; }

    // What a site file holds: its map and the web the map read, which is not
    // yet the program's.
    struct SiteFile {
        std::unique_ptr<CSiteMap> map;
        std::unique_ptr<CWeb> web;
    };
    // Reads the root map of an opened reader, checked to be a map of a
    // registered kind with its own kind's style, and ends the read.
    static SiteFile ReadSiteFile(CObjIStream& in);

protected:
    // For subclasses: the map's style, as its own class.
    template <class Style>
    Style& StyleAs() const {
        return static_cast<Style&>(*m_style);
    }

private:
    void SaveSiteFile(const std::string& path);

    bool m_pagesDropped = false;
    bool m_previewMap = false;
    std::string m_basePath;
    std::string m_mapPagePath;
    std::string m_thumbnailsFolder;
    std::unique_ptr<CMapStyle> m_style;
    CPage* m_homePage = nullptr;
    CSiteMap* m_parentMap = nullptr;
    int m_subMapCounter = 0;
    // Made on first use, also while the map is written.
    mutable std::unique_ptr<CPageSetup> m_pageSetup;
    std::unique_ptr<CWeb> m_stagedWeb;
};
