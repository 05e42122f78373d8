#pragma once
// The page the browser pane shows. While the crawl policy is on it is
// silent; otherwise it answers as any engine page does. The pane's own
// handlers of the page's and the profile's requests must leave a request
// alone while the page is silent.
#include "maps/SilenceableWebPage.h"

class CBrowserPage final : public CSilenceableWebPage {
public:
    explicit CBrowserPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    bool IsSilent() const override;
};
