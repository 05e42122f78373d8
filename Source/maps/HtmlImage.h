#pragma once
// A page laid out off screen by the browser engine and drawn into a picture:
// one hidden view, one page and one off-the-record profile, reused for every
// load. A load ends when the page has loaded, at the PageTimeout setting, or
// when the program stops; its waits run on the GUI thread's event loop, so
// the program stays responsive and several images can load at once.
#include <QElapsedTimer>
#include <QImage>
#include <QMetaObject>
#include <QSize>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

    // Load and Render without waiting: each returns at once and calls done
    // (once, from the event loop or before returning) with what the waiting
    // call would return. One of them at a time per image.
    void StartLoad(const std::string& url, int width, int height, std::function<void(bool)> done);
    void StartRender(int width, int height, std::function<void(QImage)> done);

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
    void EndLoad(bool finished);
    void TakeShot();
    bool HasPainted();
    void EndWait();

    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<CSilentWebPage> m_page;
    std::unique_ptr<IOffscreenView> m_view; // destroyed before the page it shows
    QSize m_renderSize;
    QImage m_before; // the view before the last load: a capture must differ
    bool m_loaded = false;
    bool m_pending = false;           // the last load has not ended
    bool m_loadedSinceScroll = false; // a render now shows a freshly loaded page

    // The wait under way: its connections, timers and what it ends with.
    std::vector<QMetaObject::Connection> m_connections;
    QTimer m_timeout;
    QTimer m_poll;
    QElapsedTimer m_started;
    std::string m_url;
    bool m_ours = false; // a late end of the previous load must not end this one
    int m_progress = 0;
    std::function<void(bool)> m_loadDone;
    QSize m_shotSize;
    qint64 m_settleMs = 0;
    std::function<void(QImage)> m_renderDone;
};
