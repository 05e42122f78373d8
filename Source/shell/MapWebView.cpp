/*
 * Hosts a web engine view as the application's browser pane. It loads addresses, counts the
 * expected loads in m_loads, and reports progress, status text and the shown address to the host.
 * The native method object is offered to pages over a web channel only while the current address
 * passes the trusted test; otherwise the channel is parked in a script world no script runs in.
 * Each completed document has its links gathered (trusted pages only) and is tested for being a
 * feed; a feed is downloaded again through the browser control, transformed with an XSL template
 * and shown as HTML in place of the engine's view. WaitForDocument and RunScript block their
 * caller by running a local event loop that is polled until done, timed out or stopping.
 */
#include "shell/MapWebView.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "foundation/ProductInfo.h"
#include "foundation/Progress.h"
#include "foundation/XmlDoc.h"
#include "maps/SiteMap.h"
#include "maps/SiteMaps.h"
#include "shell/AppStateFunctions.h"
#include "shell/BrowserPage.h"
#include "shell/MapCoolBar.h"
#include "shell/MapDoc.h"
#include "shell/PageMethods.h"
#include "shell/PageMethodsScripts.h"
#include "shell/TrustedPages.h"
#include "site/download/IBrowserControl.h"
#include "site/model/Link.h"
#include "site/model/Page.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

namespace {

// Poll interval of the timers in both blocking waits.
constexpr int kWaitPollMs = 50;
// During a crawl wait the status bar is left alone for this many milliseconds; after that it shows
// the time still left.
constexpr int kCountdownAfterMs = 2000;
// Resource id of the countdown message, formatted with the pane's last status text and the
// remaining time.
constexpr unsigned kIdsTimeOutIn = 40027;
// Where the channel goes when no page may have it: a script world no script
// runs in. The engine faults when a page's channel is taken away outright.
constexpr quint32 kClosedWorld = 200;
// The main window's Stop, which the pane takes over: it also ends a load.
constexpr unsigned kStopCommand = 32773;
// Targets of the Help web site and support mail commands; the mail address gets "?" and the query
// appended.
constexpr const char* kWebSiteUrl = "http://www.zelvaro.net/";
constexpr const char* kSupportMailUrl = "mailto:support@zelvaro.net";
// What a feed's rendering must hold (after its first character) to be shown.
constexpr std::string_view kFeedMarker = "Tessarin-Contained-Feed";
// The engine shows a page given as text through a data address of at most
// 2 MB, base64 encoded: larger renderings stay the engine's own view.
constexpr std::size_t kMaxRenderedFeedBytes = 1500 * 1000;

// The pane's document complete as the page's scripts left it: the links'
// addresses, or the feed test's tag positions and content type.
const char* const kCollectLinksScript =
    "Array.from(document.links, function (a) { return a.href; })";

// The closing tags are embedded as a compact JSON array literal. The script returns the document's
// content type and each tag's first position in the serialized markup (-1 where absent), which
// IsFeedDocument judges.
QString FeedTestScript() {
    QJsonArray tags;
    for (const std::string& tag : FeedClosingTags())
        tags.append(QString::fromStdString(tag));
    return "(function (tags) {"
           "  var html = document.documentElement ? document.documentElement.outerHTML : '';"
           "  return { type: document.contentType,"
           "           at: tags.map(function (t) { return html.indexOf(t); }) };"
           "})(" +
           QString::fromUtf8(QJsonDocument(tags).toJson(QJsonDocument::Compact)) + ")";
}

} // namespace

// The page is built on the pane's own profile, so the profile must exist before it; the destructor
// tears them down in reverse.
CMapWebView::CMapWebView(QWidget* parent) : QWidget(parent) {
    g_theLog.Printf(LOG_STARTUP, "CMapWebView::OnCreate IN\n");
    // A profile of the pane's own, kept in memory: nothing a crawl shows is
    // written into a disk cache.
    m_profile = std::make_unique<QWebEngineProfile>();
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_page = std::make_unique<CBrowserPage>(m_profile.get());
    QWebEngineSettings* settings = m_page->settings();
    // Local files shown in the pane may not fetch remote addresses.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    // Main-frame requests are reported before the load begins, so an untrusted address loses the
    // channel before its scripts run, and m_loads counts the request.
    m_page->SetMainFrameRequestHandler([this](const QUrl& url) { OnMainFrameRequest(url); });

    // Held as a function so the channel gate and the method object apply one rule.
    m_trusted = [](const QUrl& url) { return IsTrustedPageUrl(url); };
    // The method object asks at call time whether the page's current address is trusted, so a call
    // arriving after a navigation is checked against the new address.
    m_methods = new CPageMethods([this] { return m_trusted(m_page->url()); }, this);
    m_channel = new QWebChannel(this);
    m_channel->registerObject("external", m_methods);
    // Each script is injected at document creation into the main frame only: the bridge into the
    // application world, where the channel is offered, the page script into the world of the
    // page's own scripts.
    const auto addScript = [this](const char* name, const QString& source, quint32 world) {
        QWebEngineScript script;
        script.setName(name);
        script.setSourceCode(source);
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(world);
        script.setRunsOnSubFrames(false);
        m_page->scripts().insert(script);
    };
    addScript("zelvaro-bridge", PageMethodsBridgeScript(), QWebEngineScript::ApplicationWorld);
    addScript("zelvaro-page", PageMethodsPageScript(), QWebEngineScript::MainWorld);
    // Gating again on every address change keeps the channel in step with the address, whatever
    // changed it.
    connect(m_page.get(), &QWebEnginePage::urlChanged, this,
            [this](const QUrl& url) { GateChannel(url); });

    m_view = new QWebEngineView(this);
    m_view->setPage(m_page.get());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Focus given to the pane passes on to the view.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_view);

    connect(m_page.get(), &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) { OnLoadingChanged(info); });
    connect(m_page.get(), &QWebEnginePage::loadProgress, this, [this](int percent) {
        ShowStatus(PaneProgressText(percent, 100, IsCrawling(), GetStatusIdleText()));
    });
    connect(m_page.get(), &QWebEnginePage::linkHovered, this, [this](const QString& url) {
        ShowStatus(PaneStatusText(url.toStdString(), IsCrawling()));
    });
    // The title is always kept in m_title; the window title is set only when the pane sits inside
    // another top-level window.
    connect(m_page.get(), &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        m_title = title.toStdString();
        if (QWidget* top = window(); top != this)
            top->setWindowTitle(title + " - " + QString::fromStdString(GetProductName()));
    });
    g_theLog.Printf(LOG_STARTUP, "CMapWebView::OnCreate OUT 0\n");
}

// The view goes before the page it shows, the page before its profile.
CMapWebView::~CMapWebView() {
    delete m_view;
    m_view = nullptr;
    // The engine answers scripts still running with their page's deletion,
    // while m_page already reads as null.
    m_page.reset();
    m_profile.reset();
}

bool CMapWebView::IsCrawling() { return g_appState == kAppCrawling; }

void CMapWebView::Navigate(const QUrl& url) {
    // Exiting, empty and invalid addresses are ignored. m_loads is told before load() so the load
    // it starts is counted as expected.
    if (g_appState == kAppExiting || url.isEmpty() || !url.isValid())
        return;
    m_loads.Navigate(url);
    m_page->load(url);
}

void CMapWebView::NavigateUtf8(const std::string& url) {
    Navigate(QUrl(QString::fromStdString(url)));
}

QUrl CMapWebView::GetLocationUrl() const {
    const QUrl url = m_page->url();
    // about: addresses, such as a blank page, read as no location, so GetCurrentURL gives an empty
    // string for them.
    return url.scheme() == "about" ? QUrl() : url;
}

std::string CMapWebView::GetCurrentURL() const {
    std::string url = GetLocationUrl().toString(QUrl::PrettyDecoded).toStdString();
    std::replace(url.begin(), url.end(), '\\', '/');
    return url;
}

void CMapWebView::GoHome() { NavigateUtf8(g_thePrefs->HomePage.Get()); }

void CMapWebView::ShowHomePage() {
    // From the second run on the home page preference is shown; with TimesRun at 1 or less the
    // welcome page is shown as a local file.
    if (g_thePrefs->TimesRun > 1)
        GoHome();
    else
        NavigateUtf8(std::string(
            CLink(kLinkLocalFile, g_thePrefs->GetWelcomePage(), nullptr).GetUrl().View()));
}

void CMapWebView::ShowBrowserAddress(const std::string& url) {
    // With no sink set, addresses are dropped.
    if (m_addressSink)
        m_addressSink(url);
}

void CMapWebView::SetZoom(int percent) {
    // A value past either limit is held at it; the view's factor is the percent over 100, so 125
    // gives 1.25.
    m_zoom = std::clamp(percent, kZoomMin, kZoomMax);
    m_view->setZoomFactor(m_zoom / 100.0);
}

void CMapWebView::Stop() {
    g_theLog.Printf(LOG_CRAWL, "OnGoStop: use hit STOP\n");
    m_page->triggerAction(QWebEnginePage::Stop);
    // The engine's load is stopped first, then the application's stop state begins.
    BeginStopState();
}

void CMapWebView::Refresh(bool complete) {
    // A reload is announced to m_loads like a navigation, so a wait sees it pending; Ctrl held
    // gives the reload that bypasses the cache.
    m_loads.Navigate(m_page->url());
    m_page->triggerAction(complete ? QWebEnginePage::ReloadAndBypassCache : QWebEnginePage::Reload);
}

// Each entry pairs a command id with its action and its enable rule. The history pointer belongs
// to m_page and doc is captured by reference, so the list must not be used after either is gone.
// The map page path is read again on each call, since the current map can change.
std::vector<CMapWebView::Command> CMapWebView::Commands(const CMapDoc& doc) {
    const auto idle = [] { return g_appState == kAppIdle; };
    QWebEngineHistory* history = m_page->history();
    const auto mapPage = [] {
        const CSiteMap* map = g_theSiteMap.Get();
        return map ? map->GetMapPagePath() : std::string();
    };
    const auto showLocalFile = [this](const std::string& path) {
        NavigateUtf8(std::string(CLink(kLinkLocalFile, path, nullptr).GetUrl().View()));
    };
    return {
        {ID_VIEW_BACK, [history] { history->back(); },
         [idle, history] { return idle() && history->canGoBack(); }},
        {ID_VIEW_FORWARD, [history] { history->forward(); },
         [idle, history] { return idle() && history->canGoForward(); }},
        {kStopCommand, [this] { Stop(); },
         [] {
             // Any state other than idle, crawling or busy disables Stop.
             const int state = g_appState;
             return state == kAppIdle || state == kAppCrawling || state == kAppBusy;
         }},
        {ID_VIEW_REFRESH,
         [this] { Refresh(QApplication::keyboardModifiers() & Qt::ControlModifier); }, idle},
        {ID_VIEW_HOME, [this] { GoHome(); }, idle},
        {ID_GO_MAP,
         [mapPage, showLocalFile] {
             // With no current map, or a map without a page path, the command does nothing.
             if (const std::string page = mapPage(); !page.empty())
                 showLocalFile(page);
         },
         [idle, mapPage, &doc] {
             // Disabled while the document already shows the map in the browser.
             return idle() && !mapPage().empty() && !doc.IsMapShownInBrowser();
         }},
        {ID_HELP_WELCOME,
         [showLocalFile] {
             const std::string& page = g_thePrefs->GetWelcomePage();
             // The error_code overload makes a missing or unreadable path read as false instead of
             // throwing; the warning then names the path.
             std::error_code error;
             if (std::filesystem::is_regular_file(page, error))
                 showLocalFile(page);
             else
                 CError(ERR_HELP_PAGE_MISSING, ERR_HERE).Report(MB_ICONWARNING, {page});
         },
         idle},
        {ID_HELP_WEB_SITE, [this] { NavigateUtf8(kWebSiteUrl); }, idle},
        {ID_HELP_MAIL_SUPPORT,
         [this] {
             // The query is encoded already; the mail program takes it from
             // the desktop.
             const std::string query = m_supportMailQuery ? m_supportMailQuery() : std::string();
             // fromEncoded takes the query as already encoded, so it is not encoded twice; with no
             // query hook the address ends in a bare "?".
             QDesktopServices::openUrl(QUrl::fromEncoded(
                 QByteArray::fromStdString(std::string(kSupportMailUrl) + "?" + query)));
         },
         idle},
        {ID_VIEW_ZOOM_IN, [this] { SetZoom(StepZoom(m_zoom, 1)); }, idle},
        {ID_VIEW_ZOOM_OUT, [this] { SetZoom(StepZoom(m_zoom, -1)); }, idle},
        {ID_VIEW_ZOOM_NORMAL, [this] { SetZoom(kZoomNormal); }, idle},
    };
}

// The first check runs before the loop, so a load already complete returns without entering it.
// Completion is tested before the timeout and the timeout before stopping, so a load that finishes
// on the last poll still counts as completed.
PaneWait CMapWebView::WaitForDocument(int timeoutMs, long stutter) {
    QElapsedTimer elapsed;
    elapsed.start();
    g_theLog.Printf(LOG_CRAWL, "WaitBusy: IN now=%ld, wait till=%ld, stutter = %ld\n", 0L,
                    static_cast<long>(timeoutMs), stutter);
    std::optional<PaneWait> end;
    QEventLoop loop;
    QTimer poll;
    const auto check = [&] {
        if (m_loads.IsComplete()) {
            end = PaneWait::kCompleted;
        } else if (elapsed.elapsed() >= timeoutMs) {
            end = PaneWait::kTimedOut;
        } else if (IsAppStopping()) {
            end = PaneWait::kStopped;
        } else if (IsCrawling() && elapsed.elapsed() > kCountdownAfterMs) {
            // Seconds left, rounded up: with a 10000 ms timeout and 2500 ms elapsed, (7500 + 999)
            // / 1000 gives 8.
            const int64_t left = (timeoutMs - elapsed.elapsed() + 999) / 1000;
            AppHost().SetStatusText(kPaneMessage,
                                    FormatResource(kIdsTimeOutIn, m_statusText.c_str(),
                                                   FormatElapsedTime(left).c_str()));
        }
        if (end)
            loop.quit();
    };
    connect(&poll, &QTimer::timeout, &loop, check);
    poll.start(kWaitPollMs);
    check();
    if (!end)
        loop.exec();
    // check sets end before it quits the loop, so end holds a value here.
    if (*end == PaneWait::kCompleted)
        g_theLog.Printf(LOG_CRAWL, "WaitBusy: OUT now=%ld, wait till=%ld\n",
                        static_cast<long>(elapsed.elapsed()), static_cast<long>(timeoutMs));
    else
        g_theLog.Printf(LOG_CRAWL, "WaitBusy: TIMEOUT now=%ld, state=%ld\n",
                        static_cast<long>(elapsed.elapsed()), static_cast<long>(g_appState.load()));
    return *end;
}

// The result lives in a shared pointer and the loop is reached through a QPointer, so a callback
// arriving after this returns writes to live memory and quits nothing. A timeout or a stop gives
// an invalid QVariant.
QVariant CMapWebView::RunScript(const QString& script, int timeoutMs) {
    auto result = std::make_shared<std::optional<QVariant>>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                          [result, waiting](const QVariant& value) {
                              *result = value;
                              if (waiting)
                                  waiting->quit();
                          });
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (elapsed.elapsed() >= timeoutMs || IsAppStopping())
            loop.quit();
    });
    poll.start(kWaitPollMs);
    // The loop is skipped when the result is already in.
    if (!result->has_value())
        loop.exec();
    return result->value_or(QVariant());
}

QImage CMapWebView::Grab() const { return m_view->grab().toImage(); }

// Only the closing of the channel is done here, ahead of an untrusted load; opening waits for
// urlChanged, when the trusted address has become the page's own.
void CMapWebView::OnMainFrameRequest(const QUrl& url) {
    if (!m_trusted(url))
        GateChannel(url);
    ShowBrowserAddress(url.toString().toStdString());
    m_loads.Requested();
}

// setWebChannel is called only when the offer flips, so repeated addresses of the same kind leave
// the channel alone.
void CMapWebView::GateChannel(const QUrl& url) {
    const bool offer = m_trusted(url);
    if (offer == m_channelOffered)
        return;
    m_channelOffered = offer;
    m_page->setWebChannel(m_channel,
                          offer ? quint32(QWebEngineScript::ApplicationWorld) : kClosedWorld);
}

void CMapWebView::OnLoadingChanged(const QWebEngineLoadingInfo& info) {
    // A started load is recorded and the status text cleared; every other status goes to m_loads.
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        m_loads.Started(info.url());
        ShowStatus(PaneStatusText({}, IsCrawling()));
        return;
    }
    // OnDocumentComplete runs only when m_loads reports the load finished.
    if (m_loads.Finished(info.url()))
        OnDocumentComplete(info.url());
}

void CMapWebView::OnDocumentComplete(const QUrl& url) {
    g_theLog.Printf(LOG_CRAWL, "CWebBrowserAdaptor::OnNavigateComplete %s\n",
                    url.toString().toUtf8().constData());
    ShowBrowserAddress(url.toString().toStdString());
    ShowStatus(PaneProgressText(-1, 0, IsCrawling(), GetStatusIdleText()));
    ShowStatus(PaneStatusText("Done", IsCrawling()));
    if (IsCrawling())
        m_view->repaint();
    CollectOwnPageLinks(url);
    // exchange clears the mark each time. A completion for the address just rendered as a feed
    // skips detection, so the rendered HTML is not tested and rendered again; any other address is
    // tested.
    if (std::exchange(m_renderedFeed, QUrl()) != url)
        DetectFeed(url);
}

void CMapWebView::ShowStatus(const std::string& text) {
    // Kept for the countdown that WaitForDocument builds from it.
    m_statusText = text;
    AppHost().SetStatusText(kPaneMessage, text);
}

// Kept at once so that the enable rules asking for a map's link need not
// wait for the page.
void CMapWebView::CollectOwnPageLinks(const QUrl& url) {
    // Cleared first, so an untrusted page leaves the set empty.
    m_ownPageLinks.clear();
    if (!IsTrustedPageUrl(url))
        return;
    QPointer<CMapWebView> self(this);
    m_page->runJavaScript(kCollectLinksScript, QWebEngineScript::ApplicationWorld,
                          [self, url](const QVariant& links) {
                              // The answer is dropped when the pane or its page is gone or the
                              // page has moved to another address.
                              if (!self || !self->m_page || self->m_page->url() != url)
                                  return;
                              for (const QVariant& link : links.toList())
                                  self->m_ownPageLinks.insert(link.toString().toStdString());
                          });
}

void CMapWebView::DetectFeed(const QUrl& url) {
    QPointer<CMapWebView> self(this);
    m_page->runJavaScript(
        FeedTestScript(), QWebEngineScript::ApplicationWorld, [self, url](const QVariant& value) {
            // Same guard as for links: a late answer for an old address is discarded.
            if (!self || !self->m_page || self->m_page->url() != url)
                return;
            const QVariantMap test = value.toMap();
            std::vector<int> positions;
            for (const QVariant& at : test.value("at").toList())
                positions.push_back(at.toInt());
            if (!IsFeedDocument(positions, test.value("type").toString().toStdString()))
                return;
            // Not within the engine's callback: the download waits with the
            // event loop running.
            QTimer::singleShot(0, self, [self, url] {
                if (self)
                    self->RenderFeed(url);
            });
        });
}

// The address is checked against the page again, since the feed test ran asynchronously.
void CMapWebView::RenderFeed(const QUrl& url) {
    // A crawl's pages are shown for their pictures and links only, and its
    // download layer is busy with them.
    if (g_appState != kAppIdle || !g_theBrowserControl || m_page->url() != url)
        return;
    g_theLog.Printf(LOG_CRAWL, "RenderFeed: %s\n", url.toString().toUtf8().constData());
    try {
        const CLink link(kLinkAnchor, url.toString().toStdString(), nullptr);
        CPage page(link, nullptr);
        g_theBrowserControl->DownloadPage(page, 0);
        CXmlDoc feed;
        // The downloaded page is written to a file and that file loaded as XML, then transformed
        // with the templates folder's feed stylesheet.
        feed.Load(g_theBrowserControl->WritePageFile(page));
        CXmlDoc stylesheet;
        stylesheet.Load(g_thePrefs->GetTemplatesFolder() + "_Feeds.htm.xsl");
        stylesheet.SetXslNamespace();
        const std::string html = CXmlDoc::TransformToString(stylesheet, feed);
        const std::size_t marker = html.find(kFeedMarker);
        // The marker must be found past the first character, the HTML must fit the size limit, and
        // the page must still show url, as the download ran the event loop.
        if (marker == std::string::npos || marker == 0 || html.size() > kMaxRenderedFeedBytes ||
            m_page->url() != url)
            return;
        // The mark is set before setHtml so this load's completion skips feed detection; m_loads
        // is told so the load is expected.
        m_renderedFeed = url;
        m_loads.Navigate(url);
        m_page->setHtml(QString::fromStdString(html), url);
    } catch (const CError&) {
        g_theLog.Printf(LOG_CRAWL, "RenderFeed: not rendered\n");
    } catch (const std::exception&) {
        g_theLog.Printf(LOG_CRAWL, "RenderFeed: not rendered\n");
    }
}
