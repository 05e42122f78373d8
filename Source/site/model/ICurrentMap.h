#pragma once
// What the crawl asks of the current site map, which lives in a higher layer
// and installs itself: where it keeps a page's picture file.
#include "foundation/Global.h"

#include <string>

class CPage;

class ICurrentMap {
public:
    virtual ~ICurrentMap() = default;

    // The file that holds the page's picture for this map.
    virtual std::string GetThumbnailPath(const CPage& page) const = 0;
};

// Null while there is no current map.
extern CGlobal<ICurrentMap> g_theCurrentMap;
