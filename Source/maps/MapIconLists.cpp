/*
 * Keeps the map icon strips in a global. InitMapIconLists loads them with white as the mask
 * colour, FreeMapIconLists releases them, and DrawImageListIcon skips a null list.
 */
#include "maps/MapIconLists.h"

#include "foundation/BuiltinPictures.h"

CGlobal<CMapIconLists> g_mapIconLists;

namespace {
constexpr gfx::Rgb kMask{0xFF, 0xFF, 0xFF};
}

void CMapIconLists::InitMapIconLists() {
    m_whatsNew.emplace(LoadBitmapResource(IDB_MAP_ICONS_25), 25, kMask);
    m_subMap.emplace(LoadBitmapResource(IDB_MAP_ICONS_16), 16, kMask);
}

void CMapIconLists::FreeMapIconLists() {
    m_whatsNew.reset();
    m_subMap.reset();
}

// A null list, such as one whose strips are not loaded, draws nothing.
void DrawImageListIcon(const gfx::IconList* list, int icon, gfx::Dc& dc, int x, int y) {
    if (list)
        list->Draw(dc, icon, {x, y});
}
