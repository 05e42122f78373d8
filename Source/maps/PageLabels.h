#pragma once
// How maps name pages: labels, short names and the site's title.
#include <string>

// The display title of the main site's home page; "" without a main site
// or home page.
std::string GetHomePageTitle();
