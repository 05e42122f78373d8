#pragma once
// What turns an address into a small picture of the page as a browser lays
// it out. The maps' off-screen renderer implements it; the download layer
// and the style previews use it, and tests give them fakes.
#include <QImage>
#include <string>

class IPageRenderer {
public:
    virtual ~IPageRenderer() = default;

    // The page at url as an 8-bit picture with the fixed palette, at the
    // renderer's picture size; null when no picture was made. Never throws.
    virtual QImage RenderPage(const std::string& url) = 0;
};
