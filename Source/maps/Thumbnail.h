#pragma once
// Small pictures of pages: a page rendered off screen at 1024 x 768 and
// reduced to the picture size (60 x 44 unless set) on the fixed palette.
// The download layer owns one for a whole crawl, which renders several
// pages at once, each in a view of its own; the style preview makes its own.
#include "maps/HtmlImage.h"
#include "site/download/IPageRenderer.h"

#include <QSize>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QEventLoop;

class CThumbnail final : public IPageRenderer {
public:
    static constexpr QSize kRenderSize{1024, 768};

    CThumbnail();
    ~CThumbnail() override;
    CThumbnail(const CThumbnail&) = delete;
    CThumbnail& operator=(const CThumbnail&) = delete;

    // Makes the first off-screen view; without one: the out-of-memory error.
    void Create();
    void SetPictureSize(QSize size) { m_pictureSize = size; }
    // How many pages render at once at most (1 unless set). Views are made
    // as they are needed, so a run that takes no picture starts none.
    void SetViewCount(int count) { m_viewCount = count; }
    // A view count that keeps the engine's processes busy on this machine.
    static int DefaultViewCount();

    // Null when no view can be made, the page gave no picture or an error
    // came on the way (logged).
    QImage RenderPage(const std::string& url) override;
    // Waits (pumping events) for a free view when all are busy.
    uint64_t StartPage(const std::string& url) override;
    bool IsPageDone(uint64_t number) const override;
    QImage TakePage(uint64_t number) override;
    void DropPages() override;

private:
    struct View {
        std::unique_ptr<CHtmlImage> image;
        uint64_t number = 0; // the picture under way; 0 when free
    };
    View* FreeView();
    void Finish(View& view, const std::string& url, const QImage& shot);
    // Runs events until a picture is finished (or a short while has passed).
    void WaitForPicture();

    std::vector<std::unique_ptr<View>> m_views;
    std::map<uint64_t, QImage> m_done;
    uint64_t m_lastNumber = 0;
    uint64_t m_droppedUpTo = 0; // pictures up to this one are not kept
    int m_viewCount = 1;
    QSize m_pictureSize{60, 44};
    QEventLoop* m_waiting = nullptr;
};
