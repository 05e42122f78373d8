/*
 * Builds the texts that maps show for pages: labels chosen by a title style, link addresses, short
 * names and the main site's home-page title. The labels and the fallback styles rely on
 * GetPageShortName, which cuts the home URL and the scheme from the written address.
 */
#include "maps/PageLabels.h"

#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"

#include <string_view>

namespace {

std::string WithShortName(std::string_view text, const CPage& page) {
    // Title, a space, then the short name: "Home" and "about.html" give "Home about.html".
    std::string label(text);
    label += ' ';
    label += GetPageShortName(page);
    return label;
}

} // namespace

std::string GetPageLabel(const CPage* page, int titleStyle) {
    if (!page)
        return {};
    switch (titleStyle) {
    case 0:
    case 1: {
        const std::string_view title =
            titleStyle == 0 ? page->GetDisplayTitle().View() : page->GetTitle().View();
        return page->IsStatusOk() ? std::string(title) : WithShortName(title, *page);
    }
    case 2: return GetPageShortName(*page);
    case 4: return std::string(page->GetUrl().View());
    default: {
        const std::string_view title = page->GetDisplayTitle().View();
        const std::string shortName = GetPageShortName(*page);
        // Both finds are case-sensitive. Title "Products" and short name "products.html" hold
        // neither one the other, which gives "Products products.html". Title "news.html" with the
        // same short name gives only "news.html".
        const bool oneHoldsTheOther = title.find(shortName) != std::string_view::npos ||
                                      shortName.find(title) != std::string::npos;
        return oneHoldsTheOther ? std::string(title) : std::string(title) + " " + shortName;
    }
    }
}

std::string GetPageUrlText(const CPage* page, int urlStyle) {
    if (!page)
        return {};
    return urlStyle == 1 ? page->GetRelativePath() : std::string(page->GetUrl().View());
}

std::string GetPageShortName(const CPage& page) {
    const CLink* own = page.GetOwnLink();
    std::string_view text = own ? own->GetHref().View() : std::string_view();
    if (text.empty())
        text = page.GetUrl().View();

    const CSite* site = page.GetSite();
    const CPage* home = site ? site->GetHomePage() : nullptr;
    // The home page itself is left whole, because cutting its own URL would leave only its last
    // character.
    if (home && home != &page) {
        const std::string_view homeUrl = home->GetUrl().View();
        // Keeps the home URL's last character, so that a leading "/" remains.
        if (!homeUrl.empty() && text.starts_with(homeUrl))
            text.remove_prefix(homeUrl.size() - 1);
    }
    // At most one scheme is removed, because no text starts with both.
    if (text.starts_with("http://"))
        text.remove_prefix(7);
    if (text.starts_with("https://"))
        text.remove_prefix(8);

    // For "/docs/a.html" this gives "a.html". For "/docs/index.html" the last part holds "index.",
    // so the whole "/docs/index.html" is kept. For "/docs/" nothing follows the slash, so the
    // whole text is kept.
    const std::size_t slash = text.rfind('/');
    if (slash != std::string_view::npos && slash + 1 < text.size()) {
        const std::string_view last = text.substr(slash + 1);
        if (last.find("index.") == std::string_view::npos &&
            last.find("default.") == std::string_view::npos)
            return std::string(last);
    }
    return std::string(text);
}

std::string GetHomePageTitle() {
    // Any missing link in the chain (no web, no main site, no home page) gives "".
    const CSite* site = g_theWeb ? g_theWeb->GetMainSite() : nullptr;
    const CPage* home = site ? site->GetHomePage() : nullptr;
    return home ? std::string(home->GetDisplayTitle().View()) : std::string();
}
