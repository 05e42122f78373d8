/*
 * Cuts an XSL map page into printed pages. PreparePages loads the page into an off-screen view one
 * page in size, asks it by script for the document's size, and sets a grid of pages. RenderPage
 * scrolls to one cell of that grid and captures it, using the grid and page size from the last
 * PreparePages.
 */
#include "maps/XmlMapPrintRenderer.h"

#include "foundation/Log.h"

#include <QVariantList>

#include <algorithm>
#include <string>

namespace {

// Pages of a document larger than this are not printed past it.
constexpr int kMaxPagesPerSide = 100;

int PagesFor(int extent, int page) {
    // This is ceiling division, clamped to 1..100. An extent of 2500 over pages of 1000 gives 3;
    // an extent of 0 still gives 1.
    return std::min(kMaxPagesPerSide, std::max(1, (extent + page - 1) / page));
}

} // namespace

int CXmlMapPrintRenderer::PreparePages(const std::string& url, QSize pageSize) {
    // Cleared first, so after a failed prepare RenderPage returns null for every page.
    m_across = m_down = 0;
    if (pageSize.isEmpty() || !m_image.Create())
        return 0;
    m_pageSize = pageSize;
    m_image.Load(url, pageSize.width(), pageSize.height());
    // The document's extent; then a white block one page larger behind it,
    // so that the last pages can be scrolled to their top-left corner.
    const std::string pageWidth = std::to_string(pageSize.width());
    const std::string pageHeight = std::to_string(pageSize.height());
    const QVariant extent = m_image.RunScript(
        "(function(){var d=document.documentElement,b=document.body;if(!d||!b)return null;"
        "var w=Math.max(d.scrollWidth,b.scrollWidth),h=Math.max(d.scrollHeight,b.scrollHeight);"
        "var s=document.createElement('div');s.textContent='scroll';"
        "s.style.cssText='position:absolute;left:0;top:0;z-index:-1;margin:0;border:0;"
        "background:#fff;color:#fff;width:'+(w+" +
        pageWidth + ")+'px;height:'+(h+" + pageHeight +
        ")+'px';b.appendChild(s);return [w,h];})()");
    const QVariantList size = extent.toList();
    // The script returns null when the document has no root or body, and this check fails.
    if (size.size() != 2) {
        g_theLog.Printf(LOG_ERROR, "CXmlMapPrintRenderer: %s gave no size\n", url.c_str());
        return 0;
    }
    m_across = PagesFor(size[0].toInt(), pageSize.width());
    m_down = PagesFor(size[1].toInt(), pageSize.height());
    return m_across * m_down;
}

QImage CXmlMapPrintRenderer::RenderPage(int n) {
    if (n < 1 || n > m_across * m_down)
        return {};
    // With 3 pages across, page 5 is column 1, row 1.
    const int column = (n - 1) % m_across;
    const int row = (n - 1) / m_across;
    m_image.ScrollTo(column * m_pageSize.width(), row * m_pageSize.height());
    return m_image.Render(m_pageSize.width(), m_pageSize.height());
}
