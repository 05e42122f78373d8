/*
 * Renders pages to small pictures through a pool of off-screen views, made on demand up to the set
 * count. StartPage hands a URL to a free view and returns a number. The view's load callback
 * starts a render, and the render's callback, Finish, reduces the shot, frees the view and files
 * the picture under that number. TakePage runs nested event loops until that number is done, then
 * hands out the picture once. DropPages discards finished pictures and marks every number issued
 * so far as not kept, so pictures that finish later are thrown away.
 */
#include "maps/Thumbnail.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/PictureUtil.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <thread>
#include <utility>

namespace {

// A finished picture quits the wait at once; this only bounds a wait whose
// quit was taken by a wait nested inside it.
constexpr int kRecheckMs = 100;
// Beyond this many views the engine's processes no longer keep up with the
// user-interface thread, which captures and reduces every picture.
constexpr int kMaxViews = 6;

} // namespace

CThumbnail::CThumbnail() = default;

CThumbnail::~CThumbnail() = default;

int CThumbnail::DefaultViewCount() {
    // hardware_concurrency may give 0, and the clamp then yields 1. Examples: 8 cores give 6, 4
    // cores give 2, and 16 cores are capped at 6.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 2, 1, kMaxViews);
}

void CThumbnail::Create() {
    // Only a call made while there are no views creates one; later calls do nothing.
    if (m_views.empty() && !FreeView())
        throw CMemFullError::GetSafeError(ERR_HERE);
}

CThumbnail::View* CThumbnail::FreeView() {
    for (const auto& view : m_views)
        if (view->number == 0)
            return view.get();
    // A view count below 1 still allows one view.
    if (static_cast<int>(m_views.size()) >= std::max(1, m_viewCount))
        return nullptr;
    auto image = std::make_unique<CHtmlImage>();
    // An image whose Create fails is not added, and the null result reads to StartPage as "no free
    // view".
    if (!image->Create())
        return nullptr;
    m_views.push_back(std::make_unique<View>(View{std::move(image), 0}));
    return m_views.back().get();
}

QImage CThumbnail::RenderPage(const std::string& url) { return TakePage(StartPage(url)); }

uint64_t CThumbnail::StartPage(const std::string& url) {
    View* view = FreeView();
    // A stopped crawl waits for no page: one may be held by a server for minutes.
    while (!view && !IsAppStopping() &&
           std::any_of(m_views.begin(), m_views.end(),
                       [](const auto& busy) { return busy->number != 0; })) {
        // Waiting goes on only while some view is busy. If none is busy and still no view can be
        // made, the loop ends and 0 is returned.
        WaitForPicture();
        view = FreeView();
    }
    // Numbers start at 1, so 0 names no page. IsPageDone(0) is true, because 0 is never above
    // m_droppedUpTo, and TakePage(0) returns a null image.
    if (!view)
        return 0;
    const uint64_t number = ++m_lastNumber;
    view->number = number;
    CHtmlImage& image = *view->image;
    // The captured view pointer stays valid because views are only ever added to m_views. The
    // load's result is not looked at; a failed load gives whatever shot the render returns, and a
    // null shot leaves the picture null.
    image.StartLoad(url, kRenderSize.width(), kRenderSize.height(), [this, view, url](bool) {
        view->image->StartRender(m_pictureSize.width(), m_pictureSize.height(),
                                 [this, view, url](QImage shot) { Finish(*view, url, shot); });
    });
    return number;
}

void CThumbnail::Finish(View& view, const std::string& url, const QImage& shot) {
    QImage picture;
    // Called from the event loop: nothing may escape.
    try {
        if (!shot.isNull())
            picture = ConvertBitmap(shot, 8, m_pictureSize);
    } catch (const CError& error) {
        g_theLog.Printf(LOG_ERROR, "CThumbnail::RenderPage %s failed %u\n", url.c_str(),
                        error.GetCode());
    } catch (const std::exception& error) {
        g_theLog.Printf(LOG_ERROR, "CThumbnail::RenderPage %s failed: %s\n", url.c_str(),
                        error.what());
    }
    // The view is freed before the picture is filed, so IsPageDone sees the number as no longer
    // under way.
    const uint64_t number = std::exchange(view.number, 0);
    // A number at or below m_droppedUpTo was dropped while it was under way, so its picture is
    // discarded here.
    if (number > m_droppedUpTo)
        m_done[number] = std::move(picture);
    if (m_waiting)
        m_waiting->quit();
}

bool CThumbnail::IsPageDone(uint64_t number) const {
    // A number counts as done when it was dropped, has finished, or no view is working on it. The
    // last case also covers numbers never issued, for which TakePage returns null.
    return number <= m_droppedUpTo || m_done.contains(number) ||
           std::none_of(m_views.begin(), m_views.end(),
                        [number](const auto& view) { return view->number == number; });
}

QImage CThumbnail::TakePage(uint64_t number) {
    // When the application is stopping, the wait ends early. If the picture has not arrived, the
    // result is a null image.
    while (!IsPageDone(number) && !IsAppStopping())
        WaitForPicture();
    const auto done = m_done.find(number);
    if (done == m_done.end())
        return {};
    QImage picture = std::move(done->second);
    m_done.erase(done);
    return picture;
}

void CThumbnail::DropPages() {
    m_done.clear();
    // Every number issued so far now counts as done and unkept, so pages still rendering finish
    // into nothing.
    m_droppedUpTo = m_lastNumber;
}

void CThumbnail::WaitForPicture() {
    QEventLoop loop;
    // The outer loop pointer is saved and restored, so nested waits stack up and Finish always
    // quits the innermost one.
    QEventLoop* const outer = std::exchange(m_waiting, &loop);
    QTimer::singleShot(kRecheckMs, &loop, &QEventLoop::quit);
    loop.exec();
    m_waiting = outer;
}
