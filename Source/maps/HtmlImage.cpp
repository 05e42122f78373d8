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
#include <optional>
#include <utility>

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
// A loaded page that the engine says it has painted is still blank in the
// view while a busy machine brings the frame over: it is waited for this
// long before it is taken as blank.
constexpr qint64 kPaintedSettleMs = 5000;
// A load that did not end is stopped before the next one, within this.
constexpr int kStopMs = 1000;
// Scripts of our own answer at once; this only guards against a stuck page.
constexpr int kScriptMs = 5000;

bool IsBlank(const QImage& shot) {
    QImage white(shot.size(), shot.format());
    white.fill(Qt::white);
    return shot == white;
}

} // namespace

CHtmlImage::CHtmlImage() = default;

// A wait under way ends without calling back: whoever waited is gone too.
CHtmlImage::~CHtmlImage() { EndWait(); }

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

void CHtmlImage::EndWait() {
    for (const QMetaObject::Connection& connection : m_connections)
        QObject::disconnect(connection);
    m_connections.clear();
    m_timeout.stop();
    m_poll.stop();
}

bool CHtmlImage::Load(const std::string& url, int width, int height) {
    QEventLoop loop;
    std::optional<bool> loaded;
    StartLoad(url, width, height, [&](bool finished) {
        loaded = finished;
        loop.quit();
    });
    if (!loaded)
        loop.exec();
    return *loaded;
}

QImage CHtmlImage::Render(int width, int height) {
    QEventLoop loop;
    std::optional<QImage> picture;
    StartRender(width, height, [&](QImage shot) {
        picture = std::move(shot);
        loop.quit();
    });
    if (!picture)
        loop.exec();
    return *picture;
}

void CHtmlImage::StartLoad(const std::string& url, int width, int height,
                           std::function<void(bool)> done) {
    EndWait();
    m_loaded = false;
    if (!m_view || width <= 0 || height <= 0) {
        done(false);
        return;
    }
    StopPendingLoad();
    m_renderSize = QSize(RoundUpPast8(width), RoundUpPast8(height));
    m_view->Resize(width, height);
    m_before = m_view->Grab();
    m_url = url;
    m_ours = false;
    m_progress = 0;
    m_loadDone = std::move(done);

    QWebEnginePage* const page = m_page.get();
    m_connections.push_back(
        QObject::connect(page, &QWebEnginePage::loadStarted, [this] { m_ours = true; }));
    m_connections.push_back(
        QObject::connect(page, &QWebEnginePage::loadProgress,
                         [this](int percent) { m_progress = m_ours ? percent : 0; }));
    m_connections.push_back(QObject::connect(page, &QWebEnginePage::loadFinished, [this](bool) {
        if (m_ours)
            EndLoad(true);
    }));
    m_timeout.setSingleShot(true);
    m_connections.push_back(
        QObject::connect(&m_timeout, &QTimer::timeout, [this] { EndLoad(false); }));
    m_poll.setSingleShot(false);
    m_connections.push_back(QObject::connect(&m_poll, &QTimer::timeout, [this] {
        if (IsAppStopping() || (m_progress == 100 && m_started.elapsed() > kCompleteGraceMs))
            EndLoad(false);
    }));

    m_started.start();
    page->load(QUrl(QString::fromStdString(url)));
    if (IsAppStopping()) {
        EndLoad(false);
        return;
    }
    m_timeout.start(std::max<int>(1, g_thePrefs ? g_thePrefs->PageTimeout.Get() : 60000));
    m_poll.start(kPollMs);
}

void CHtmlImage::EndLoad(bool finished) {
    EndWait();
    g_theLog.Printf(LOG_CRAWL, "CHtmlImage::Load %s %s after %lld ms\n", m_url.c_str(),
                    finished ? "loaded" : "ended", static_cast<long long>(m_started.elapsed()));
    m_loaded = true;
    m_loadedSinceScroll = true;
    m_pending = !finished;
    // Last: done may start the next wait.
    std::exchange(m_loadDone, nullptr)(finished);
}

void CHtmlImage::StartRender(int width, int height, std::function<void(QImage)> done) {
    EndWait();
    if (!m_view || !m_loaded || width <= 0 || height <= 0) {
        done({});
        return;
    }
    m_shotSize = QSize(width, height);
    m_settleMs = kSettleMs;
    m_renderDone = std::move(done);
    m_poll.setSingleShot(true);
    m_connections.push_back(QObject::connect(&m_poll, &QTimer::timeout, [this] { TakeShot(); }));
    m_started.start();
    TakeShot();
}

void CHtmlImage::TakeShot() {
    const QImage shot = m_view->Grab();
    const bool unseen = !shot.isNull() && (shot == m_before || IsBlank(shot)) && !IsAppStopping();
    // Asked once, and only of a blank view of a new page: a white page
    // paints nothing and so still costs only kSettleMs.
    if (unseen && m_settleMs == kSettleMs && m_started.elapsed() >= kSettleMs &&
        m_loadedSinceScroll && IsBlank(shot) && HasPainted())
        m_settleMs = kPaintedSettleMs;
    if (unseen && m_started.elapsed() < m_settleMs) {
        m_poll.start(kFrameMs);
        return;
    }
    EndWait();
    QImage picture;
    QImage canvas(shot.isNull() ? QSize() : m_renderSize, QImage::Format_RGB32);
    if (!canvas.isNull()) {
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            painter.drawImage(0, 0, shot);
        }
        const int width = m_shotSize.width();
        const int height = m_shotSize.height();
        picture =
            width < canvas.width() && height < canvas.height()
                ? gfx::ShrinkImage(canvas, width, height, 255, {0xFF, 0xFF, 0xFF})
                : canvas.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    std::exchange(m_renderDone, nullptr)(std::move(picture));
}

bool CHtmlImage::HasPainted() {
    return RunScript("performance.getEntriesByType('paint').length > 0").toBool();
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
    m_loadedSinceScroll = false;
    RunScript("window.scrollTo(" + std::to_string(x) + "," + std::to_string(y) + ")");
}
