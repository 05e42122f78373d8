#include "maps/MapBounds.h"

#include <algorithm>

namespace {

gfx::Rect Union(const gfx::Rect& a, const gfx::Rect& b) {
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Cuts [low, high) to kMaxMapSide on the side where it grew past
// [oldLow, oldHigh), keeping that old span inside. True when it was cut.
bool CutSide(int& low, int& high, int oldLow, int oldHigh, bool hadOld) {
    if (high - low <= kMaxMapSide)
        return false;
    if (hadOld && low < oldLow)
        low = std::max(low, oldHigh - kMaxMapSide);
    if (high - low > kMaxMapSide)
        high = low + kMaxMapSide;
    return true;
}

} // namespace

bool CMapBounds::Extend(const gfx::Rect& r) {
    gfx::Rect united = Union(m_bounds, r);
    if (united == m_bounds)
        return true;
    const bool hadOld = !m_bounds.IsEmpty();
    bool cut = CutSide(united.left, united.right, m_bounds.left, m_bounds.right, hadOld);
    cut |= CutSide(united.top, united.bottom, m_bounds.top, m_bounds.bottom, hadOld);
    if (static_cast<int64_t>(united.Width()) * united.Height() > kMaxMapArea)
        return false;
    m_bounds = united;
    return !cut;
}
