#pragma once
// Small pictures of pages: a page rendered off screen at 1024 x 768 and
// reduced to the picture size (60 x 44 unless set) on the fixed palette.
// The download layer owns one for a whole crawl; the style preview makes its
// own.
#include "maps/HtmlImage.h"
#include "site/IPageRenderer.h"

#include <QSize>

class CThumbnail final : public IPageRenderer {
public:
    static constexpr QSize kRenderSize{1024, 768};

    // Makes the off-screen view; without one: the out-of-memory error.
    void Create();
    void SetPictureSize(QSize size) { m_pictureSize = size; }

    // Null when the renderer was not made, the page gave no picture or an
    // error came on the way (logged).
    QImage RenderPage(const std::string& url) override;

private:
    CHtmlImage m_image;
    QSize m_pictureSize{60, 44};
};
