#pragma once
// A page laid out off screen by the browser engine and drawn into a picture:
// one hidden view, one page and one off-the-record profile, reused for every
// load. Loads wait in a local event loop on the GUI thread, so the program
// stays responsive, and end when the page has loaded, at the PageTimeout
// setting, or when the program stops.
#include <QImage>
#include <QSize>
#include <QVariant>

#include <memory>
#include <string>

class IOffscreenView;
class QWebEngineProfile;
class CSilentWebPage;

class CHtmlImage {
public:
    CHtmlImage();
    ~CHtmlImage();
    CHtmlImage(const CHtmlImage&) = delete;
    CHtmlImage& operator=(const CHtmlImage&) = delete;

    // Makes the profile, the page and the hidden view; false (nothing kept)
    // when there is no browser engine or no view can be made.
    bool Create();
    bool IsCreated() const { return m_view != nullptr; }

    // Loads url into a width x height view and waits until it has loaded:
    // the engine reports the load finished, or it has been complete for
    // more than 1000 ms since the start, or PageTimeout milliseconds pass, or
    // the program is stopping or exiting. Returns whether it loaded.
    bool Load(const std::string& url, int width, int height);
    // The laid-out page painted at (0, 0) on white at the render size (each
    // side of the loaded size rounded up past the next multiple of 8: 1024
    // gives 1032), then reduced to width x height (32-bit). Null before a
    // load or when the view cannot be captured.
    QImage Render(int width, int height);

    // Runs script in a world of its own beside the page's (which runs even
    // though page scripts are off) and gives its result; an invalid value
    // when there is none within a few seconds or the program stops.
    QVariant RunScript(const std::string& script);
    // Scrolls the loaded page so that (x, y) of the document is the view's
    // top-left corner; the next Render shows it.
    void ScrollTo(int x, int y);

    QSize GetRenderSize() const { return m_renderSize; }
    // The size rounding of Load.
    static int RoundUpPast8(int n) { return n - n % 8 + 8; }

private:
    void StopPendingLoad();

    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<CSilentWebPage> m_page;
    std::unique_ptr<IOffscreenView> m_view; // destroyed before the page it shows
    QSize m_renderSize;
    QImage m_before; // the view before the last load: a capture must differ
    bool m_loaded = false;
    bool m_pending = false; // the last load has not ended
};
