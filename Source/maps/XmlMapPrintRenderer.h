#pragma once
// Prints an XSL map's page as the browser engine lays it out: the page is
// loaded off screen at the size of one printed page (in screen pixels) and
// cut into pages across and down, each scrolled into view and captured.
#include "maps/HtmlImage.h"

#include <QImage>
#include <QSize>

#include <string>

class CXmlMapPrintRenderer {
public:
    // Loads the page at url into a view of pageSize and measures it; the
    // number of pages (across x down), or 0 when no view could be made or
    // the page gave no size.
    int PreparePages(const std::string& url, QSize pageSize);
    // Page n (1 to the number of pages), left to right, then top to
    // bottom; null when it cannot be captured.
    QImage RenderPage(int n);

    int GetPagesAcross() const { return m_across; }
    int GetPagesDown() const { return m_down; }

private:
    CHtmlImage m_image;
    QSize m_pageSize;
    int m_across = 0;
    int m_down = 0;
};
