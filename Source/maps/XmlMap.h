#pragma once
// A map drawn by an XSL stylesheet: the XML site map is written beside the
// map page and the stylesheet turns it into that page, with the style's
// parameter values and the map-mark picture's name as xsl:param values.
// Previews are the page rendered off screen and reduced.
#include "maps/SiteMap.h"
#include "maps/XmlMapPrintRenderer.h"
#include "maps/XmlMapStyle.h"
#include "site/download/IPageRenderer.h"

#include <memory>

class CXmlMap : public CSiteMap {
public:
    static constexpr uint32_t kClassId = FourCC("XmlM");
    // The rendered preview of an XSL map page.
    static constexpr QSize kPreviewRenderSize{1024, 768};

    // The site-file reader's map: no style, level 0 until read.
    CXmlMap();
    explicit CXmlMap(std::unique_ptr<CMapStyle> style);
    ~CXmlMap() override;

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    uint32_t GetClassId() const override { return kClassId; }

    // Reads the parameters the stylesheet declares. A stylesheet that
    // cannot be read leaves the stored values (logged): the map still
    // opens, and saving it reports the stylesheet.
    void Create() override;
    // The base save, then with kSavePages the XML site map (the map page
    // with ".xml"), the map mark (".gif") and the transformed map page.
    // Failures: the XML service's errors, CXslTransformError, CWriteError.
    void Save(const std::string& path, int flags, int depth) override;
    // The preview page rendered at kPreviewRenderSize and reduced to the
    // rectangle's height, centred; "Cannot preview this style" when the
    // stylesheet fails.
    void DrawPreview(gfx::Dc& dc, const gfx::Rect& rect) override;
    // The map page's HTML as the stylesheet makes it from the XML site map,
    // with pictures referenced where they lie. Failures: the XML service's
    // errors, CXslTransformError, CWriteError for the XML's temporary file.
    bool GetHtml(std::string& html) override;
    // Printing: the map page as the browser engine lays it out, cut into
    // sheets across and down, each drawn into the printable rectangle.
    // Without a browser engine the job has one sheet with the base's
    // picture.
    void BeginPrinting(CPrintInfo& info, gfx::Dc& dc) override;
    void PreparePages(CPrintInfo& info, gfx::Dc& dc, const gfx::Rect& printable) override;
    void PrintPage(int page, gfx::Dc& dc, const gfx::Rect& rect) override;
    void EndPrinting(CPrintInfo& info, gfx::Dc& dc) override;
    bool IsHtmlRendered() const override { return true; }
    bool ExportsThumbnails() const override { return true; }

    // 13, 14 when every link of the main site's home page leads to one page.
    int GetLevelLimit() const { return m_levelLimit; }

protected:
    // The off-screen renderer of previews, giving pictures of pictureSize.
    // Without a browser engine: the out-of-memory error.
    virtual std::unique_ptr<IPageRenderer> MakePreviewRenderer(QSize pictureSize);

private:
    CXmlMapStyle& Style() const { return StyleAs<CXmlMapStyle>(); }

    int m_levelLimit = 0;
    // Only while printing.
    std::unique_ptr<CXmlMapPrintRenderer> m_printRenderer;
};
