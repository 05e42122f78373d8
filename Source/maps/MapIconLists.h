#pragma once
// The small icons the drawn maps put beside page labels: five 25 x 16
// what's-new markers (number 0 is none) and two 16 x 16 icons (0 opens a
// sub-map, 1 goes back to the main map). White is left out when drawn.
#include "foundation/Global.h"
#include "platform/gfx/Dc.h"
#include "platform/gfx/IconList.h"

#include <optional>

class CMapIconLists {
public:
    // Loads both lists from the built-in strips.
    void InitMapIconLists();
    void FreeMapIconLists();

    // Null while not loaded.
    const gfx::IconList* GetWhatsNewIcons() const { return m_whatsNew ? &*m_whatsNew : nullptr; }
    const gfx::IconList* GetSubMapIcons() const { return m_subMap ? &*m_subMap : nullptr; }

private:
    std::optional<gfx::IconList> m_whatsNew;
    std::optional<gfx::IconList> m_subMap;
};

extern CGlobal<CMapIconLists> g_mapIconLists;

// Draws an icon with its top-left corner at (x, y), white pixels left out;
// nothing for a null list or a number the list does not have (the
// what's-new number comes from stored style settings).
void DrawImageListIcon(const gfx::IconList* list, int icon, gfx::Dc& dc, int x, int y);
