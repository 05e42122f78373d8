#pragma once
// Where a page lies on a map of three levels whose items (cells, tiles)
// have a page, a parent item and a picture, and whose first-level items
// lead to sub-maps through an icon at the picture's top right.
#include "maps/CellGeometry.h"
#include "maps/MapTreeWalk.h"

#include <vector>

class CPage;

// The picture of the first item showing page; for a page deeper than the
// map shows, the sub-map icon of the item above the one that stands in
// for it. Empty when no item shows it.
template <class Item, class PictureOf>
gfx::Rect ItemPageRect(const std::vector<Item>& items, const CPage& page, PictureOf pictureOf) {
    const CPage* shown = PageShownAtTopLevels(page);
    if (!shown)
        return {};
    const bool replaced = shown != &page;
    for (const Item& item : items) {
        if (item.page != shown)
            continue;
        if (replaced && item.parent >= 0 && item.parent < static_cast<int>(items.size()))
            return CellSubMapIconRect(pictureOf(items[static_cast<std::size_t>(item.parent)]));
        return pictureOf(item);
    }
    return {};
}
