/*
 * Sizes the count box by its decimal digits times digitWidth, so 123 with digitWidth 7 is 21 wide,
 * then sets it above or beside the icon.
 */
#include "maps/CellGeometry.h"

gfx::Rect CellCountRect(const gfx::Rect& picture, int count, bool aboveIcon, int digitWidth,
                        int digitHeight) {
    const int width = static_cast<int>(std::to_string(count).size()) * digitWidth;
    const int r = picture.right;
    const int t = picture.top;
    if (aboveIcon) {
        const int left = r + 10 - width / 2;
        return {left, t - digitHeight + 2, left + width, t + 2};
    }
    return {r + 19, t + 1, r + 19 + width, t + digitHeight + 1};
}
