/*
 * Picks the download User-Agent text by mode, turning the settings mode into a stored mode first.
 */
#include "foundation/UserAgent.h"

#include "foundation/AppHost.h"
#include "foundation/Prefs.h"
#include "foundation/ProductInfo.h"

namespace {

constexpr const char* kFirefoxUserAgent =
    "Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.9.0.5) Gecko/2008120122 Firefox/3.0.5";

std::string OwnUserAgent() { return GetProductName() + "/" + ZELVARO_VERSION; }

} // namespace

std::string GetUserAgent(int mode) {
    // Without a settings object the mode becomes 0, which takes the default branch below.
    if (mode == kUserAgentFromSettings)
        mode = g_thePrefs ? g_thePrefs->UserAgent.Get() : 0;
    switch (mode) {
    case 1: return OwnUserAgent();
    case 2: return kFirefoxUserAgent;
    default: {
        std::string browser = AppHost().BrowserUserAgent();
        // An empty engine text falls back to the program's own name and version.
        return browser.empty() ? OwnUserAgent() : browser;
    }
    }
}
