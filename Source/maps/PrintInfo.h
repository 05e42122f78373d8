#pragma once
// What the print loop tells a map about the job: the pages, the page being
// printed, whether it is a preview, and the texts that page headers and
// footers show.
#include "platform/gfx/Rect.h"

#include <string>

struct CPrintInfo {
    int minPage = 1;
    int maxPage = 1;
    int curPage = 1;
    // The range the user chose; 0 for either end: from the first or to the last page.
    int fromPage = 0;
    int toPage = 0;
    bool preview = false;
    // The part of the sheet the map is printed into, in printer dots.
    gfx::Rect drawRect;
    // The map's title and the document's path, for header and footer fields.
    std::string title;
    std::string fileName;
};
