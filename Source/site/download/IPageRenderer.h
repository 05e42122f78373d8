#pragma once
// What turns an address into a small picture of the page as a browser lays
// it out. The maps' off-screen renderer implements it; the download layer
// and the style previews use it, and tests give them fakes.
#include <QImage>
#include <cstdint>
#include <string>

class IPageRenderer {
public:
    virtual ~IPageRenderer() = default;

    // The page at url as an 8-bit picture with the fixed palette, at the
    // renderer's picture size; null when no picture was made. Never throws.
    virtual QImage RenderPage(const std::string& url) = 0;

    // RenderPage beside the pictures under way: returns at once (or when a
    // view is free) with a number for TakePage, or 0 when a renderer cannot
    // (RenderPage then serves). Never throws.
    virtual uint64_t StartPage(const std::string& /*url*/) { return 0; }
    // Whether the picture started as number can be taken without waiting.
    virtual bool IsPageDone(uint64_t /*number*/) const { return true; }
    // The picture started as number, waited for; forgotten once taken.
    virtual QImage TakePage(uint64_t /*number*/) { return {}; }
    // Forgets every picture started and not taken.
    virtual void DropPages() {}
};
