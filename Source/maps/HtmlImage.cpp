#include "maps/HtmlImage.h"

#include "foundation/AppHost.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "foundation/UserAgent.h"
#include "maps/IOffscreenView.h"
#include "maps/SilentWebPage.h"
#include "platform/gfx/Filters.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include <memory>

CGlobal<IOffscreenViewMaker> g_offscreenViewMaker;

namespace {

// How often the wait looks at the program's state and the load's progress.
constexpr int kPollMs = 100;
// A complete page that never reports its end is taken as loaded after this.
constexpr qint64 kCompleteGraceMs = 1000;
// The engine paints a loaded page a little after the load ends, sometimes
// after a blank frame: the view is looked at this often until it shows
// something new that is not blank, for at most kSettleMs (so a white page,
// or one that looks like the page before, costs that much).
constexpr int kFrameMs = 25;
constexpr qint64 kSettleMs = 600;
// A load that did not end is stopped before the next one, within this.
constexpr int kStopMs = 1000;
// Scripts of our own answer at once; this only guards against a stuck page.
constexpr int kScriptMs = 5000;

bool IsBlank(const QImage& shot) {
    QImage white(shot.size(), shot.format());
    white.fill(Qt::white);
    return shot == white;
}

void RunEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

CHtmlImage::CHtmlImage() = default;

CHtmlImage::~CHtmlImage() = default;

bool CHtmlImage::Create() {
    if (m_view)
        return true;
    if (!g_offscreenViewMaker)
        return false;
    // Without a storage name a profile is off the record: nothing of the
    // pages rendered goes to disk.
    auto profile = std::make_unique<QWebEngineProfile>();
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    const int agentMode = g_thePrefs ? g_thePrefs->UserAgent.Get() : 0;
    if (agentMode == 1 || agentMode == 2)
        profile->setHttpUserAgent(QString::fromStdString(GetUserAgent(agentMode)));
    auto page = std::make_unique<CSilentWebPage>(profile.get());
    std::unique_ptr<IOffscreenView> view = g_offscreenViewMaker->MakeView();
    if (!view)
        return false;
    view->SetPage(page.get());
    m_profile = std::move(profile);
    m_page = std::move(page);
    m_view = std::move(view);
    return true;
}

void CHtmlImage::StopPendingLoad() {
    if (!m_pending)
        return;
    // The engine reports no new start while a load is under way, so the
    // next wait would never see its own.
    QEventLoop loop;
    const auto onFinish =
        QObject::connect(m_page.get(), &QWebEnginePage::loadFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kStopMs, &loop, &QEventLoop::quit);
    m_page->triggerAction(QWebEnginePage::Stop);
    loop.exec();
    QObject::disconnect(onFinish);
    m_pending = false;
}

bool CHtmlImage::Load(const std::string& url, int width, int height) {
    m_loaded = false;
    if (!m_view || width <= 0 || height <= 0)
        return false;
    StopPendingLoad();
    m_renderSize = QSize(RoundUpPast8(width), RoundUpPast8(height));
    m_view->Resize(width, height);
    m_before = m_view->Grab();

    QEventLoop loop;
    QElapsedTimer started;
    bool ours = false; // a late end of the previous load must not end this one
    bool finished = false;
    int progress = 0;
    const auto onStart =
        QObject::connect(m_page.get(), &QWebEnginePage::loadStarted, &loop, [&] { ours = true; });
    const auto onProgress = QObject::connect(m_page.get(), &QWebEnginePage::loadProgress, &loop,
                                             [&](int percent) { progress = ours ? percent : 0; });
    const auto onFinish =
        QObject::connect(m_page.get(), &QWebEnginePage::loadFinished, &loop, [&](bool) {
            if (ours) {
                finished = true;
                loop.quit();
            }
        });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (IsAppStopping() || (progress == 100 && started.elapsed() > kCompleteGraceMs))
            loop.quit();
    });

    started.start();
    m_page->load(QUrl(QString::fromStdString(url)));
    if (!IsAppStopping()) {
        timeout.start(std::max<int>(1, g_thePrefs ? g_thePrefs->PageTimeout.Get() : 60000));
        poll.start(kPollMs);
        loop.exec();
    }
    QObject::disconnect(onStart);
    QObject::disconnect(onProgress);
    QObject::disconnect(onFinish);
    g_theLog.Printf(LOG_CRAWL, "CHtmlImage::Load %s %s after %lld ms\n", url.c_str(),
                    finished ? "loaded" : "ended", static_cast<long long>(started.elapsed()));
    m_loaded = true;
    m_pending = !finished;
    return finished;
}

QVariant CHtmlImage::RunScript(const std::string& script) {
    if (!m_view || !m_loaded || IsAppStopping())
        return {};
    QEventLoop loop;
    // The engine may answer after the wait has given up: the answer then
    // goes to a flag that is still alive, not to this frame.
    auto done = std::make_shared<bool>(false);
    auto answer = std::make_shared<QVariant>();
    QPointer<QEventLoop> waiting(&loop);
    m_page->runJavaScript(QString::fromStdString(script), QWebEngineScript::ApplicationWorld,
                          [done, answer, waiting](const QVariant& value) {
                              *answer = value;
                              *done = true;
                              if (waiting)
                                  waiting->quit();
                          });
    QTimer::singleShot(kScriptMs, &loop, &QEventLoop::quit);
    if (!*done)
        loop.exec();
    return *done ? *answer : QVariant();
}

void CHtmlImage::ScrollTo(int x, int y) {
    if (!m_view || !m_loaded)
        return;
    // Render waits until the view shows something other than this.
    m_before = m_view->Grab();
    RunScript("window.scrollTo(" + std::to_string(x) + "," + std::to_string(y) + ")");
}

QImage CHtmlImage::Render(int width, int height) {
    if (!m_view || !m_loaded || width <= 0 || height <= 0)
        return {};
    QImage shot = m_view->Grab();
    QElapsedTimer waited;
    waited.start();
    while (!shot.isNull() && (shot == m_before || IsBlank(shot)) && !IsAppStopping() &&
           waited.elapsed() < kSettleMs) {
        RunEventsFor(kFrameMs);
        shot = m_view->Grab();
    }
    if (shot.isNull())
        return {};
    QImage canvas(m_renderSize, QImage::Format_RGB32);
    if (canvas.isNull())
        return {};
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.drawImage(0, 0, shot);
    }
    if (width < canvas.width() && height < canvas.height())
        return gfx::ShrinkImage(canvas, width, height, 255, {0xFF, 0xFF, 0xFF});
    return canvas.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
