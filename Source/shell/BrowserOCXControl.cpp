/*
 * Connects the program's download layer to the browser pane. LoadPage downloads a page and then
 * navigates the pane to it, waiting until the document completes. SnapPage either renders the page
 * off-screen or loads it in the pane and shrinks a grab of it into the page picture.
 * AddRenderedLinks and FlashElement run scripts in the document the pane shows. The pane is held
 * as a QPointer, so it reads as null once the pane is destroyed, which is why each step checks it
 * again after anything that lets events run.
 */
#include "shell/BrowserOCXControl.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/PictureUtil.h"
#include "foundation/Prefs.h"
#include "platform/gfx/Filters.h"
#include "shell/FullPageTypes.h"
#include "shell/MapWebView.h"
#include "site/model/IWalkContext.h"
#include "site/model/Link.h"
#include "site/model/Page.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QPainter>
#include <QTimer>
#include <QWebEngineView>

#include <unordered_set>

namespace {

constexpr int kViewerGraceMs = 1000;
constexpr int kScriptTimeoutMs = 5000;
constexpr int kFlashMs = 500;

// Matches the type anywhere in the string, so "text/html; charset=utf-8" and "image/png" both
// count.
bool IsTextOrImage(std::string_view mimeType) {
    return mimeType.find("text/") != std::string_view::npos ||
           mimeType.find("image/") != std::string_view::npos;
}

// Lets the window run for ms, unless the program stops.
void PumpFor(int ms) {
    // Runs a nested event loop so the window keeps painting and answering. A 50 ms poll ends it,
    // so a wait of 1000 ms ends at the first tick at or after 1000 ms, or at the first tick after
    // the program starts stopping.
    QEventLoop loop;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (elapsed.elapsed() >= ms || IsAppStopping())
            loop.quit();
    });
    poll.start(50);
    loop.exec();
}

// What the wait for a page names as its stutter in the log: the time its
// frames and applets may take to settle.
long Stutter(const CPage& page) {
    // Frames and applets are weighed by their own delays. For example, 3 frame links at a 200 ms
    // frame delay plus 1 applet at 500 ms gives 1100.
    return long{page.CountFrameLinks()} * g_thePrefs->FrameDelay.Get() +
           long{page.GetAppletCount()} * g_thePrefs->AppletDelay.Get();
}

// A text as a script literal: addresses come from crawled pages.
QString JsonLiteral(const std::string& text) {
    // Serialises a one-element JSON array and strips the brackets, leaving a quoted and escaped
    // string. For example, a"b becomes ["a\"b"] and then "a\"b", so a quote in an address cannot
    // end the script's string early.
    const QJsonValue value(QString::fromStdString(text));
    QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

} // namespace

void CBrowserOCXControl::SetPane(CMapWebView* pane, std::function<bool()> mapShown) {
    m_pane = pane;
    m_mapShown = std::move(mapShown);
}

CPageHeaders CBrowserOCXControl::LoadPage(CPage& page, int flags) {
    g_theLog.Printf(LOG_CRAWL, "CBrowserOCXControl::LoadPage Downloading page\n");
    if (!m_pane)
        return {};
    CPageHeaders headers = DownloadPage(page, flags);
    const int status = headers.GetEffectiveStatus();
    int failure = 0;
    // A redirect (3xx) goes on to the pane, because the pane follows it itself. A not-modified
    // status is excluded from that range, so it stays the failure, the pane is not navigated, and
    // the log below leaves it out. For example, 301 navigates, while 404 fails and is logged.
    if (status != kStatusOk && !(status >= 300 && status < 400 && status != kStatusNotModified)) {
        failure = status;
    } else if (GetCurrentURL() != page.GetUrl().View() &&
               m_pane->GetLocationUrl() != QUrl(QString::fromUtf8(page.GetUrl().c_str()))) {
        // Reached only when neither the current address nor the pane's location already equals the
        // page's address, so a page already shown is not loaded twice.
        g_theLog.Printf(LOG_CRAWL, "CBrowserOCXControl::LoadPage Browsing to page\n");
        std::string mimeType(headers.mimeType.View());
        if (!CanShowFullPage(WritePageFile(page), mimeType)) {
            // The status is written into the returned headers as well, so the caller sees 415
            // rather than the download's success.
            failure = headers.status = kStatusUnsupportedType;
        } else {
            m_pane->NavigateUtf8(page.GetUrl().c_str());
            if (!(flags & kRequestShowOnly)) {
                // The pane may have been destroyed during the navigation, and a missing pane
                // counts as a stopped wait.
                const PaneWait end =
                    m_pane ? m_pane->WaitForDocument(g_thePrefs->PageTimeout, Stutter(page))
                           : PaneWait::kStopped;
                if (end != PaneWait::kCompleted)
                    failure = headers.status =
                        end == PaneWait::kTimedOut ? kStatusTimedOut : kStatusNotFound;
                else if (m_pane)
                    m_pane->update();
                // A viewer outside the pane may still be taking the page.
                if (!failure && !IsTextOrImage(mimeType))
                    PumpFor(kViewerGraceMs);
            }
        }
    }
    // Every path, failed or not, marks the end of the download so the download timer stops.
    if (failure != 0 && failure != kStatusNotModified)
        g_theLog.Printf(LOG_PARSE, "CBrowserOCXControl::LoadPage: failed %d %s\n", failure,
                        page.GetUrl().c_str());
    MarkEndOfDownload();
    return headers;
}

void CBrowserOCXControl::WaitLoaded(CPage& page) {
    if (m_pane)
        m_pane->WaitBusy(g_thePrefs->PageTimeout, Stutter(page));
}

QImage CBrowserOCXControl::SnapPage(CPage& page, const CPageHeaders& headers, int flags) {
    std::string mimeType(headers.mimeType.View());
    // A type the pane cannot show gives no picture before any rendering or loading is tried.
    if (!CanShowFullPage(GetPageFileName(page), mimeType))
        return {};
    // Where the renderer applies its answer stands, none included: a page it
    // could not render would only time out once more in the pane.
    if (RendersOffscreen(mimeType) || !m_pane)
        return RenderOffscreen(page, mimeType);
    // LoadPage only navigates when the pane shows another page; WaitLoaded then waits for the pane
    // to stop being busy either way.
    LoadPage(page, flags);
    WaitLoaded(page);
    MarkEndOfDownload();
    // Application types may be handed to a viewer outside the pane, so the grab waits for the same
    // grace LoadPage gives them.
    if (mimeType.find("application/") != std::string::npos)
        PumpFor(kViewerGraceMs);
    const std::string shown = GetCurrentURL();
    // The comparison is exact, so ".PDF" or an address with a query after ".pdf" is not skipped.
    for (const char* skipped : {".pdf", ".doc"})
        if (shown.ends_with(skipped)) {
            g_theLog.Printf(LOG_CRAWL, "CBrowserOCXControl::SnapPage %s skipping mime type %s\n",
                            shown.c_str(), skipped);
            return {};
        }
    return CapturePane(page, mimeType);
}

QImage CBrowserOCXControl::CapturePane(const CPage& page, std::string_view mimeType) const {
    if (!m_pane)
        return {};
    try {
        const QImage shot = m_pane->Grab();
        // A grab that is not larger than the picture in both width and height, such as an empty or
        // collapsed view, gives no picture.
        if (shot.width() <= kPagePictureWidth || shot.height() <= kPagePictureHeight)
            return {};
        // Drawing the grab onto opaque white turns any transparent parts white before shrinking.
        QImage canvas(shot.size(), QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            painter.drawImage(0, 0, shot);
        }
        const QImage picture =
            ConvertBitmap(gfx::ShrinkImage(canvas, kPagePictureWidth, kPagePictureHeight, 255,
                                           {0xFF, 0xFF, 0xFF}),
                          8);
        g_theLog.Printf(LOG_CRAWL, "CBrowserControl::SnapPage snapped %s mime=%.*s\n",
                        page.GetUrl().c_str(), static_cast<int>(mimeType.size()), mimeType.data());
        return picture;
    } catch (const CError&) {
        g_theLog.Printf(LOG_ERROR, "CBrowserControl::SnapPage failed CError\n");
    } catch (const std::exception&) {
        g_theLog.Printf(LOG_ERROR, "CBrowserControl::SnapPage failed CException\n");
    }
    return {};
}

bool CBrowserOCXControl::CanShowFullPage(const std::string& file, std::string& mimeType) {
    return CanShowFullPageOf(
        file, mimeType, [](std::string_view type) { return g_thePrefs->IsAcceptedMimeType(type); });
}

void CBrowserOCXControl::AddRenderedLinks(CPage& page, IWalkContext& walk) {
    if (!m_pane || g_appState != kAppCrawling || GetCurrentURL() != page.GetUrl().View())
        return;
    // href on an element gives the address as resolved against the document, so relative links
    // arrive absolute.
    const QVariant hrefs = m_pane->RunScript(
        "Array.from(document.getElementsByTagName('a'), function (a) { return a.href; })",
        kScriptTimeoutMs);
    // Duplicates within this one script result are dropped here; FindEqualOutLink then drops those
    // the page already has.
    std::unordered_set<std::string> seen;
    for (const QVariant& value : hrefs.toList()) {
        const std::string href = value.toString().toStdString();
        // Once the pane is gone, the remaining addresses are skipped rather than added.
        if (href.empty() || !seen.insert(href).second || !m_pane)
            continue;
        auto link = std::make_unique<CLink>(kLinkAnchor, href, &page);
        if (page.FindEqualOutLink(*link))
            continue;
        link->SetSourcePosition(1, 1);
        walk.AddLink(page, std::move(link));
    }
}

bool CBrowserOCXControl::HasDocument(const std::string& url) {
    // The map-shown callback is tested for being set before it is called.
    return m_pane && m_mapShown && m_mapShown() && m_pane->HasLink(url);
}

void CBrowserOCXControl::FlashElement(const std::string& url) {
    if (!m_pane || !HasDocument(url))
        return;
    // The script outlines the first link whose resolved href equals url and puts back its previous
    // outline after kFlashMs. The address goes in as an argument built by JsonLiteral.
    m_pane->RunScript(
        "(function (href) {"
        "  var link = Array.from(document.links).find(function (a) { return a.href === href; });"
        "  if (!link) return false;"
        "  link.scrollIntoView({ block: 'nearest', inline: 'nearest' });"
        "  var outline = link.style.outline;"
        "  link.style.outline = '3px solid Highlight';"
        "  setTimeout(function () { link.style.outline = outline; }, " +
            QString::number(kFlashMs) +
            ");"
            "  return true;"
            "})(" +
            JsonLiteral(url) + ")",
        kScriptTimeoutMs);
}

bool CBrowserOCXControl::Refresh() {
    if (m_pane)
        m_pane->Refresh(false);
    // The answer is true whether or not there is a pane to refresh.
    return true;
}

std::string CBrowserOCXControl::GetCurrentTitle() const {
    return m_pane ? m_pane->GetTitle() : std::string();
}

std::string CBrowserOCXControl::GetCurrentURL() const {
    return m_pane ? m_pane->GetCurrentURL() : std::string();
}

QWidget* CBrowserOCXControl::GetHwnd() const { return m_pane ? m_pane->GetWebView() : nullptr; }
