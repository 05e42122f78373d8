#pragma once
// The extent of a drawn map while it is laid out: the union of everything
// placed on it, kept within the largest picture a map may have.
#include "platform/gfx/Rect.h"

#include <cstdint>

inline constexpr int kMaxMapSide = 10240;
inline constexpr int64_t kMaxMapArea = 0xA00000;

class CMapBounds {
public:
    const gfx::Rect& Get() const { return m_bounds; }
    bool IsEmpty() const { return m_bounds.IsEmpty(); }
    void Clear() { m_bounds = {}; }

    // Adds r; false when some of it had to be left out. A union wider or
    // higher than kMaxMapSide is cut on the side it grew to, so that what
    // was placed before stays inside; a union whose area would pass
    // kMaxMapArea is refused and the bounds stay as they were.
    bool Extend(const gfx::Rect& r);

private:
    gfx::Rect m_bounds;
};
