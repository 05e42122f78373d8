#pragma once
// How maps name pages: labels, short names, link addresses and the site's
// title. The style's settings come in as plain values.
#include <string>

class CPage;

// The label of a page under a style's titleStyle: 0 the display title, 1
// the title (both followed by the short name when the status is not OK), 2
// the short name, 4 the canonical URL, 3 and any other value the display
// title followed by the short name unless one holds the other. "" for no page.
std::string GetPageLabel(const CPage* page, int titleStyle);

// The address links on a map use: relative to the page's site with urlStyle
// 1, else the canonical URL. "" for no page.
std::string GetPageUrlText(const CPage* page, int urlStyle);

// The address as written (else the canonical URL) without the home page's
// URL and the scheme; its last part alone when that is not a default page.
std::string GetPageShortName(const CPage& page);

// The display title of the main site's home page; "" without a main site
// or home page.
std::string GetHomePageTitle();
