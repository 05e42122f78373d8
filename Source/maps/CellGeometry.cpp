#include "maps/CellGeometry.h"

gfx::Rect CellCountRect(const gfx::Rect& picture, int count, bool aboveIcon, int digitWidth,
                        int digitHeight) {
    const int width = static_cast<int>(std::to_string(count).size()) * digitWidth;
    const int p = picture.left;
    const int t = picture.top;
    if (aboveIcon) {
        const int left = p + 70 - width / 2;
        return {left, t - digitHeight + 2, left + width, t + 2};
    }
    return {p + 79, t + 1, p + 79 + width, t + digitHeight + 1};
}
