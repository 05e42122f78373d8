#pragma once
// The page the browser pane shows. While the crawl policy is on it is
// silent; otherwise it answers as any engine page does. The pane's own
// handlers of the page's and the profile's requests must leave a request
// alone while the page is silent.
#include "maps/SilenceableWebPage.h"

#include <functional>

class CBrowserPage final : public CSilenceableWebPage {
public:
    explicit CBrowserPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    bool IsSilent() const override;

    // Told of every new main document the page is asked for, before it loads.
    void SetMainFrameRequestHandler(std::function<void(const QUrl&)> handler) {
        m_onMainFrameRequest = std::move(handler);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;

private:
    std::function<void(const QUrl&)> m_onMainFrameRequest;
};
