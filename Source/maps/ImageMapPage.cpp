#include "maps/ImageMapPage.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/XmlEscape.h"
#include "maps/MapHref.h"
#include "platform/SystemError.h"

#include <cerrno>
#include <sstream>

namespace {

// Never 0, which would make the error silent.
uint32_t WriteErrorCode(int err) {
    const uint32_t code = err != 0 ? sys::Win32CodeFromErrno(err) : 0;
    return code != 0 ? code : sys::kDiskFull;
}

} // namespace

CImageMapPage::~CImageMapPage() {
    if (m_file)
        std::fclose(m_file);
}

void CImageMapPage::Open(const std::string& path, const std::string& templatePath) {
    CTemplateFile page(templatePath);
    page.RequireValid();
    if (m_file)
        std::fclose(m_file);
    m_path = path;
    m_template.emplace(std::move(page));
    errno = 0;
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) {
        const int err = errno;
        g_theLog.Printf(LOG_ERROR, "CImageMap::OpenHtml %s failed %d\n", path.c_str(), err);
        throw CWriteError(WriteErrorCode(err), path, ERR_HERE);
    }
    std::ostringstream header;
    m_template->OutputHeader(header);
    header << "<map name='SiteMap' title='Site Map'>\n";
    Write(header.str());
}

void CImageMapPage::AddArea(const gfx::Rect& r, const std::string& href, std::string_view alt) {
    if (!m_file || r.IsEmpty())
        return;
    std::string line = "<area shape='rect' coords='" + std::to_string(r.left) + ',' +
                       std::to_string(r.top) + ',' + std::to_string(r.right) + ',' +
                       std::to_string(r.bottom) + "' href='" + href + "' alt='" +
                       XmlEscapeText(alt) + "'>\n";
    Write(line);
}

void CImageMapPage::AddPolygonArea(std::span<const QPoint> corners, const std::string& href,
                                   std::string_view alt, std::string_view attributes) {
    if (!m_file || corners.empty())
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
    Write(line);
}

void CImageMapPage::Close(std::string_view imageFile, std::string_view alt, int width, int height,
                          std::string_view extra) {
    if (!m_file)
        return;
    std::ostringstream tail;
    tail << "</map>\n<img src='" << EncodeFileNameHref(imageFile) << "' alt='" << XmlEscapeText(alt)
         << "' style='border: 0px;' width='" << width << "' height='" << height
         << "' usemap='#SiteMap'>" << extra;
    m_template->OutputFooter(tail);
    Write(tail.str());
    std::FILE* file = m_file;
    m_file = nullptr;
    errno = 0;
    const bool flushed = std::fflush(file) == 0;
    const int err = errno;
    // The tail reaches the disk at close: a full disk shows here.
    if (std::fclose(file) != 0 || !flushed)
        Fail(err != 0 ? err : errno);
}

void CImageMapPage::Write(std::string_view text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), m_file) != text.size())
        Fail(errno);
}

void CImageMapPage::Fail(int err) {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    g_theLog.Printf(LOG_ERROR, "CImageMap write of %s failed %d\n", m_path.c_str(), err);
    throw CWriteError(WriteErrorCode(err), m_path, ERR_HERE);
}
