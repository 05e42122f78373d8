#include "shell/BrowserPage.h"

#include "shell/CrawlPolicy.h"

CBrowserPage::CBrowserPage(QWebEngineProfile* profile, QObject* parent)
    : CSilenceableWebPage(profile, parent) {}

bool CBrowserPage::IsSilent() const { return g_crawlPolicy && g_crawlPolicy->IsOn(); }
