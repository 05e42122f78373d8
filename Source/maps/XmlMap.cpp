/*
 * Implements the XSL-template map. Save writes the XML site map beside the map page, loads the
 * style's stylesheet and transforms the XML into the page, with a mark picture. GetHtml runs the
 * same transform into a string through a temporary XML file. The preview renders the page that
 * Preview() produces off screen and draws a reduced copy. Printing keeps a CXmlMapPrintRenderer
 * from BeginPrinting until EndPrinting: PreparePages measures the page and sets the sheet count,
 * and PrintPage draws each sheet.
 */
#include "maps/XmlMap.h"

#include "foundation/BuiltinPictures.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/PathUtil.h"
#include "foundation/PictureUtil.h"
#include "foundation/Prefs.h"
#include "foundation/Progress.h"
#include "foundation/StringTable.h"
#include "foundation/XmlDoc.h"
#include "maps/MapFiles.h"
#include "maps/MapSaveFlags.h"
#include "maps/SiteMaps.h"
#include "maps/Thumbnail.h"
#include "maps/XslMapTemplate.h"
#include "platform/SystemError.h"
#include "platform/Url.h"
#include "platform/gfx/Dc.h"
#include "platform/gfx/Text.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

#include <QDir>
#include <QFont>
#include <QTemporaryFile>

#include <filesystem>

namespace {

// The base limit. The constructor adds one when every link of the home page leads to the same
// page.
constexpr int kLevelLimit = 13;
constexpr unsigned kCannotPreviewString = 50002;
constexpr int kCannotPreviewPixelSize = 14;

// Whether the page links somewhere and every link leads to the same page.
bool LinksToOnePage(const CPage* page) {
    // A null page or a page with no links gives false, so the limit stays 13.
    if (!page || page->GetOutLinks().empty())
        return false;
    // Targets are compared as page pointers, so links that all lack a target page also count as
    // leading to one page.
    const CPage* first = page->GetOutLinks().front()->GetTargetPage();
    for (const auto& link : page->GetOutLinks())
        if (link->GetTargetPage() != first)
            return false;
    return true;
}

void DrawCannotPreview(gfx::Dc& dc, const gfx::Rect& rect) {
    // A fixed sans-serif font of kCannotPreviewPixelSize pixels, independent of the map's style.
    QFont font("DejaVu Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kCannotPreviewPixelSize);
    font.setWeight(QFont::Normal);
    // Save and Restore bracket the font and colour changes, so the caller's DC state is as before
    // once the text is drawn.
    dc.Save();
    dc.SelectFont(font);
    dc.SetBkTransparent(true);
    dc.SetTextColor(gfx::GetSysColors().windowText);
    gfx::Rect box = rect;
    dc.DrawText(LoadStringResource(kCannotPreviewString), box,
                gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_SINGLELINE);
    dc.Restore();
}

} // namespace

CXmlMap::CXmlMap() : CSiteMap(nullptr) {}

// The limit is settled here from the home page. A map read from a site file takes the stored value
// in Read instead.
CXmlMap::CXmlMap(std::unique_ptr<CMapStyle> style)
    : CSiteMap(std::move(style)),
      m_levelLimit(kLevelLimit + (LinksToOnePage(GetHomePage()) ? 1 : 0)) {}

CXmlMap::~CXmlMap() = default;

void CXmlMap::Read(CObjIStream& in) {
    try {
        CSiteMap::Read(in);
        // The level limit follows the base fields, in the same order Write uses.
        m_levelLimit = in.ReadLong();
        g_theLog.Printf(LOG_TRACE, "CXmlMap::Read\n");
    } catch (const CError&) {
        g_theLog.Printf(LOG_ERROR, "CXmlMap::Read failed\n");
        // Rethrown after logging, so the site-file reader still sees the failure.
        throw;
    }
}

void CXmlMap::Write(CObjOStream& out) const {
    CSiteMap::Write(out);
    out.WriteLong(m_levelLimit);
    g_theLog.Printf(LOG_TRACE, "CXmlMap::Write\n");
}

void CXmlMap::Create() {
    try {
        Style().LoadParams();
    } catch (const CError& e) {
        g_theLog.Printf(LOG_ERROR, "CXmlMap::Create cannot read %s err=%u\n",
                        Style().GetXslPath().c_str(), e.GetCode());
    }
}

void CXmlMap::Save(const std::string& path, int flags, int depth) {
    try {
        // The base save and the stylesheet load report inside 0 to 30. The XML write, the reload
        // and the transform report inside 30 to 75.
        SetProgressRange(0, 30);
        CSiteMap::Save(path, flags, depth);
        // Without kSavePages only the base save runs, and no XML, mark or page is written.
        if (!(flags & kSavePages))
            return;
        const std::string& pagePath = GetMapPagePath();
        // For a map page site/map.html this gives site/map.xml, and the mark stem site/map, to
        // which ".gif" is added.
        const std::string xmlPath = ReplaceExtension(pagePath, ".xml");
        const std::string markPath = ReplaceExtension(pagePath, "");
        if (flags & kSaveTemporary) {
            RegisterTempFileOutsideTemp(pagePath, RegisterTempFile);
            RegisterTempFileOutsideTemp(xmlPath, RegisterTempFile);
            RegisterTempFileOutsideTemp(markPath + ".gif", RegisterTempFile);
        }
        const std::string xslPath = Style().GetXslPath();
        CXmlDoc stylesheet;
        stylesheet.Load(xslPath);
        SetProgress(60);
        // The stylesheet declares which extras it needs in the XML (links, MIME types, metadata
        // and so on), and these are merged into the writer's flags.
        const int options = GetXslExportFlags(stylesheet);

        SetProgressRange(30, 75);
        // The XML is written to disk and then parsed back, because the transform takes a loaded
        // document.
        WriteXml(xmlPath, flags | options);
        SetProgress(20);
        CXmlDoc xml;
        xml.Load(xmlPath);
        SetProgress(40);

        // The mark lies beside the page, which refers to it by name alone,
        // so that the page works wherever it is copied or published.
        const QImage mark = LoadBitmapResource(IDB_MAP_MARK);
        // Without the mark resource no picture is written, but the transform still runs.
        if (!mark.isNull())
            SaveThumbnail(markPath, mark);
        SetProgress(80);
        // The mark is passed by file name alone, for example map.gif, matching the file written
        // beside the page.
        TransformXslMap(stylesheet, xslPath, xml, pagePath, Style().Params(),
                        GetFileNameOfPath(markPath) + ".gif");
        SetProgress(100);
    } catch (const CError&) {
        g_theLog.Printf(LOG_ERROR, "CXmlMap::Save failed\n");
        throw;
    }
}

bool CXmlMap::GetHtml(std::string& html) {
    const std::string xslPath = Style().GetXslPath();
    CXmlDoc stylesheet;
    stylesheet.Load(xslPath);
    // The XML site map is written by one writer, to files only; the run's
    // folder holds it while it is read back.
    const std::string folder = g_thePrefs ? g_thePrefs->GetTempFolder() : std::string();
    // QTemporaryFile replaces XXXXXX with a unique suffix. It deletes the file when it goes out of
    // scope at return, after the XML has been loaded.
    QTemporaryFile file((folder.empty() ? QDir::tempPath() : QString::fromStdString(folder)) +
                        "/htmlXXXXXX.xml");
    // A temporary file that cannot be created is reported as access denied on its name.
    if (!file.open())
        throw CWriteError(sys::kAccessDenied, file.fileName().toStdString(), ERR_HERE);
    const std::string xmlPath = file.fileName().toStdString();
    WriteXml(xmlPath, kSaveTemporary | GetXslExportFlags(stylesheet));
    CXmlDoc xml;
    xml.Load(xmlPath);
    // When the map has no page path yet, the XML file's own path serves as the page location. The
    // mark name follows from it: htmlAb12Cd.xml gives htmlAb12Cd.gif.
    const std::string pagePath = GetMapPagePath().empty() ? xmlPath : GetMapPagePath();
    html = TransformXslMapToString(stylesheet, xslPath, xml, pagePath, Style().Params(),
                                   GetFileNameOfPath(ReplaceExtension(pagePath, "")) + ".gif");
    return true;
}

std::unique_ptr<IPageRenderer> CXmlMap::MakePreviewRenderer(QSize pictureSize) {
    // Each call builds a new renderer; none is kept between previews.
    auto renderer = std::make_unique<CThumbnail>();
    renderer->SetPictureSize(pictureSize);
    renderer->Create();
    return renderer;
}

void CXmlMap::DrawPreview(gfx::Dc& dc, const gfx::Rect& rect) {
    // The whole rectangle is cleared first, so an early return or a failed render leaves a
    // window-coloured area.
    dc.FillRect(rect, gfx::GetSysColors().window);
    // A one-pixel margin on each side. The picture is a square as tall as this inner area.
    const gfx::Rect inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    const int side = inner.Height();
    if (side <= 1 || inner.Width() <= 0)
        return;
    try {
        // Producing the preview page reports inside 0 to 75, rendering inside 75 to 100.
        SetProgressRange(0, 75);
        // Made absolute because a file URL needs a full path.
        const std::string page = std::filesystem::absolute(Preview()).string();
        SetProgress(100);
        SetProgressRange(75, 100);
        const std::unique_ptr<IPageRenderer> renderer = MakePreviewRenderer({side, side});
        const QImage picture = renderer->RenderPage(url::makeFileUrl(page));
        if (picture.isNull())
            return;
        // The reduced picture's first row and column hold the render's edge.
        const int left = inner.left + (inner.Width() - side + 1) / 2;
        dc.DrawImage({left, inner.top, left + side - 1, inner.top + side - 1}, picture,
                     QRect(1, 1, side - 1, side - 1), false);
    } catch (const CXslTransformError&) {
        // Only a stylesheet failure shows the cannot-preview text. Other errors are logged and
        // leave the area blank.
        DrawCannotPreview(dc, rect);
    } catch (const CError& e) {
        g_theLog.Printf(LOG_ERROR, "CXmlMap:DrawPreview caught CError %u\n", e.GetCode());
    }
}

void CXmlMap::BeginPrinting(CPrintInfo& /*info*/, gfx::Dc& /*dc*/) {
    // The renderer lives until EndPrinting. While it is absent, PreparePages does nothing and
    // PrintPage prints the base picture.
    m_printRenderer = std::make_unique<CXmlMapPrintRenderer>();
}

void CXmlMap::PreparePages(CPrintInfo& info, gfx::Dc& dc, const gfx::Rect& printable) {
    if (!m_printRenderer)
        return;
    // The page is laid out at screen resolution, as the user sees it.
    const QSize pageSize(MulDiv(printable.Width(), kMapFontDpi, dc.LogPixelsX()),
                         MulDiv(printable.Height(), kMapFontDpi, dc.LogPixelsY()));
    std::error_code error;
    // The error_code overload keeps absolute() from throwing. An empty page path or any error
    // leaves the page count as it was.
    const std::string page = std::filesystem::absolute(GetMapPagePath(), error).string();
    if (GetMapPagePath().empty() || error)
        return;
    // The layout size was scaled from device pixels. With a device resolution eight times
    // kMapFontDpi, 4800 printable pixels become 600.
    const int pages = m_printRenderer->PreparePages(url::makeFileUrl(page), pageSize);
    // A count of 0 keeps info.maxPage unchanged, and PrintPage then falls back because no pages
    // across were set.
    if (pages > 0)
        info.maxPage = pages;
}

void CXmlMap::PrintPage(int page, gfx::Dc& dc, const gfx::Rect& rect) {
    // Zero pages across means PreparePages did not run or failed, so the base class prints its own
    // picture.
    if (!m_printRenderer || m_printRenderer->GetPagesAcross() == 0) {
        CSiteMap::PrintPage(page, dc, rect);
        return;
    }
    const QImage picture = m_printRenderer->RenderPage(page);
    // A page that cannot be captured leaves the sheet blank.
    if (!picture.isNull())
        dc.DrawImage(rect, picture, picture.rect(), true);
}

// This frees the renderer and its off-screen view; the next job makes a new one in BeginPrinting.
void CXmlMap::EndPrinting(CPrintInfo& /*info*/, gfx::Dc& /*dc*/) { m_printRenderer.reset(); }
