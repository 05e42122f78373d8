/*
 * Writes a drawn map's HTML page in three stages. Open checks the template and writes its header
 * and the opening map tag. AddArea and AddPolygonArea each append one area line while the stream
 * is open. Close writes the closing map tag, the image tag, the caller's extra markup and the
 * template footer, then closes the file. Each write goes through Guarded, which on a CWriteError
 * drops the stream, logs the path and rethrows, so any later Add or Close call does nothing.
 */
#include "maps/ImageMapPage.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/XmlEscape.h"
#include "maps/MapHref.h"

#include <sstream>

template <class Write>
void CImageMapPage::Guarded(Write&& write) {
    // The stream is reset before rethrowing, so IsOpen turns false and the half-written page takes
    // no more areas.
    try {
        write();
    } catch (const CWriteError&) {
        m_stream.reset();
        g_theLog.Printf(LOG_ERROR, "CImageMap write of %s failed\n", m_path.c_str());
        throw;
    }
}

void CImageMapPage::Open(const std::string& path, const std::string& templatePath) {
    // The template is checked and the header built in memory before the stream is created, so a
    // bad template leaves path untouched.
    CTemplateFile page(templatePath);
    page.RequireValid();
    m_stream.reset();
    m_path = path;
    m_template.emplace(std::move(page));
    std::ostringstream header;
    m_template->OutputHeader(header);
    header << "<map name='SiteMap' title='Site Map'>\n";
    Guarded([&] {
        m_stream.emplace(path);
        *m_stream << header.str();
    });
}

void CImageMapPage::AddArea(const gfx::Rect& r, const std::string& href, std::string_view alt) {
    if (!m_stream || r.IsEmpty())
        return;
    // Coordinates are left, top, right, bottom. alt is escaped here, but href is written as given
    // and must already be attribute-ready.
    std::string line = "<area shape='rect' coords='" + std::to_string(r.left) + ',' +
                       std::to_string(r.top) + ',' + std::to_string(r.right) + ',' +
                       std::to_string(r.bottom) + "' href='" + href + "' alt='" +
                       XmlEscapeText(alt) + "'>\n";
    Guarded([&] { *m_stream << line; });
}

void CImageMapPage::AddPolygonArea(std::span<const QPoint> corners, const std::string& href,
                                   std::string_view alt, std::string_view attributes) {
    if (!m_stream || corners.empty())
        return;
    std::string line = "<area shape=\"poly\" coords=\"";
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (i != 0)
            line += ',';
        line += std::to_string(corners[i].x()) + ',' + std::to_string(corners[i].y());
    }
    line += "\" href=\"" + href + "\" alt=\"" + XmlEscapeText(alt) + '"';
    line += attributes;
    line += ">\n";
    Guarded([&] { *m_stream << line; });
}

void CImageMapPage::Close(std::string_view imageFile, std::string_view alt, int width, int height,
                          std::string_view extra) {
    if (!m_stream)
        return;
    std::ostringstream tail;
    tail << "</map>\n<img src='" << EncodeFileNameHref(imageFile) << "' alt='" << XmlEscapeText(alt)
         << "' style='border: 0px;' width='" << width << "' height='" << height
         << "' usemap='#SiteMap'>" << extra;
    m_template->OutputFooter(tail);
    Guarded([&] {
        *m_stream << tail.str();
        m_stream->Close();
    });
    // Reset also after a successful close, so a closed page reports not open and ignores further
    // areas.
    m_stream.reset();
}
