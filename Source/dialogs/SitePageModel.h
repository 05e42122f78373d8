#pragma once
// What the map's General tab shows, read from the document and the model.
#include <string>

class CWeb;

struct SitePageValues {
    std::string location;
    std::string title;
    std::string homePage;
    std::string size;
    unsigned totalPages = 0;
};

// path and title are the document's; an unsaved map has no path.
SitePageValues LoadSitePage(const std::string& path, const std::string& title, const CWeb& web);
