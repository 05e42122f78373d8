#pragma once
// The browser pane: the right side of the main window's splitter, showing
// the maps, the crawled pages and the program's own pages in the browser
// engine. It turns the engine's events into status-bar texts, address-bar
// updates and the document-complete state the pane's waits end on; pop-ups,
// dialogs and downloads of a page are refused while the crawl policy is on
// (CBrowserPage). Everything runs on the user-interface thread.
#include "shell/BrowserPaneRules.h"
#include "shell/PaneLoadTracker.h"

#include <QImage>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class CBrowserPage;
class CMapDoc;
class CPageMethods;
class QWebChannel;
class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

// Command ids of the browser pane besides the tool bar's (MapCoolBar.h).
enum : unsigned {
    ID_HELP_WEB_SITE = 32800,
    ID_HELP_MAIL_SUPPORT = 32801,
    ID_HELP_WELCOME = 32807,
    ID_VIEW_ZOOM_IN = 32892,
    ID_VIEW_ZOOM_OUT = 32893,
    ID_VIEW_ZOOM_NORMAL = 32894,
};

class CMapWebView : public QWidget {
public:
    explicit CMapWebView(QWidget* parent = nullptr);
    ~CMapWebView() override;
    CMapWebView(const CMapWebView&) = delete;
    CMapWebView& operator=(const CMapWebView&) = delete;

    // Nothing happens while exiting or for an empty address; otherwise the
    // document is no longer complete until the new one is.
    void Navigate(const QUrl& url);
    void NavigateUtf8(const std::string& url);
    // Waits, pumping events, until the document is complete, timeoutMs
    // pass, or the program stops or exits. While crawling the message pane
    // counts down after 2 s. stutter: what the page's frames and applets
    // may add, named in the log.
    PaneWait WaitForDocument(int timeoutMs, long stutter = 0);
    // The wait's code: 0, 258 (time-out while crawling) or 128.
    int WaitBusy(int timeoutMs, long stutter = 0) {
        return WaitBusyCode(WaitForDocument(timeoutMs, stutter), IsCrawling());
    }
    bool IsDocumentComplete() const { return m_loads.IsComplete(); }

    std::string GetTitle() const { return m_title; }
    // The shown document's address; empty for none (about:blank).
    QUrl GetLocationUrl() const;
    // The same decoded as far as it stays one address, with "/" for "\".
    std::string GetCurrentURL() const;
    // The HomePage setting; nothing without one.
    void GoHome();
    // At start-up: after the first runs the home page, else the welcome page.
    void ShowHomePage();
    // Puts the address into the address bar, as the program's own text.
    void ShowBrowserAddress(const std::string& url);
    void SetAddressSink(std::function<void(const std::string&)> sink) {
        m_addressSink = std::move(sink);
    }

    // The mail-to query of Mail Support ("subject=...&body=...", encoded).
    void SetSupportMailQuery(std::function<std::string()> query) {
        m_supportMailQuery = std::move(query);
    }

    int GetZoom() const { return m_zoom; }
    void SetZoom(int percent);

    struct Command {
        unsigned id;
        std::function<void()> run;
        std::function<bool()> enabled;
    };
    // The pane's commands, for the main window to bind.
    std::vector<Command> Commands(const CMapDoc& doc);
    void Stop();
    void Refresh(bool complete);

    // Runs script in a world of its own beside the page's and waits for its
    // result, at most timeoutMs or until the program stops; an invalid value
    // when there is none.
    QVariant RunScript(const QString& script, int timeoutMs);
    // The absolute addresses of the links (a and area elements) of the last
    // completed page that is one of the program's own.
    bool HasLink(const std::string& href) const { return m_ownPageLinks.count(href) != 0; }
    // The engine's view as it is painted now.
    QImage Grab() const;

    // The methods the program's own pages call; the program sets what they do.
    CPageMethods& GetPageMethods() const { return *m_methods; }
    // Which pages may call them (tests point it at folders of their own).
    void SetTrustTest(std::function<bool(const QUrl&)> trusted) { m_trusted = std::move(trusted); }

    CBrowserPage* GetPage() const { return m_page.get(); }
    QWebEngineView* GetWebView() const { return m_view; }

private:
    static bool IsCrawling();
    void OnMainFrameRequest(const QUrl& url);
    // Offers the channel to the committed page when it is trusted; takes it
    // away from any other, before it loads where that is known.
    void GateChannel(const QUrl& url);
    void OnLoadingChanged(const QWebEngineLoadingInfo& info);
    void OnDocumentComplete(const QUrl& url);
    void ShowStatus(const std::string& text);
    void CollectOwnPageLinks(const QUrl& url);
    void DetectFeed(const QUrl& url);
    // Shows the feed at url through the "_Feeds.htm.xsl" template in place
    // of the engine's own view of it; any failure leaves that view.
    void RenderFeed(const QUrl& url);

    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<CBrowserPage> m_page;
    QWebEngineView* m_view = nullptr;  // a child, deleted before the page
    CPageMethods* m_methods = nullptr; // a child
    QWebChannel* m_channel = nullptr;  // a child
    bool m_channelOffered = false;
    std::function<bool(const QUrl&)> m_trusted;
    CPaneLoadTracker m_loads;
    std::function<void(const std::string&)> m_addressSink;
    std::function<std::string()> m_supportMailQuery;
    // The feed whose rendering the pane loads: its completion is no new
    // document to test.
    QUrl m_renderedFeed;
    std::unordered_set<std::string> m_ownPageLinks;
    std::string m_title;
    std::string m_statusText;
    int m_zoom = kZoomNormal;
};
