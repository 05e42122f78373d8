/*
 * Builds the page the browser pane shows, silent while the crawl policy is on. It reports each
 * main-frame navigation request to an optional handler before the base class decides on it. While
 * silent, it logs script alerts before passing them on.
 */
#include "shell/BrowserPage.h"

#include "foundation/Log.h"
#include "shell/CrawlPolicy.h"
#include "shell/RunEnvironment.h"

CBrowserPage::CBrowserPage(QWebEngineProfile* profile, QObject* parent)
    : CSilenceableWebPage(profile, parent) {
    NoteBrowserEngineStarted();
}

// Reads as not silent while the policy global is not set.
bool CBrowserPage::IsSilent() const { return g_crawlPolicy && g_crawlPolicy->IsOn(); }

bool CBrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // The handler hears the request even when the base class then refuses it.
    if (isMainFrame && m_onMainFrameRequest)
        m_onMainFrameRequest(url);
    return CSilenceableWebPage::acceptNavigationRequest(url, type, isMainFrame);
}

void CBrowserPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg) {
    if (IsSilent())
        g_theLog.Printf(LOG_CRAWL, "Script alert of %s not shown: %s\n",
                        securityOrigin.toString().toUtf8().constData(), msg.toUtf8().constData());
    CSilenceableWebPage::javaScriptAlert(securityOrigin, msg);
}
