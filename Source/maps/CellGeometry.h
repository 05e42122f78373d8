#pragma once
// Where the parts of a page's cell lie on the grid and isometric maps: the
// page picture centred in a column of the cell's width at its top, the
// sub-map icon at the picture's top right, the new-page marker over its
// top-left corner, and the count of pages below beside or above the icon
// (which the page cloud shares).
#include "platform/gfx/Rect.h"

#include <string>

inline constexpr int kPictureWidth = 60;
inline constexpr int kPictureHeight = 44;

// The picture of a cell whose left edge is left, top edge top and width width.
constexpr gfx::Rect CellPictureRect(int left, int top, int width) {
    const int p = left + (width - kPictureWidth) / 2;
    return {p, top, p + kPictureWidth, top + kPictureHeight};
}
constexpr gfx::Rect CellSubMapIconRect(const gfx::Rect& picture) {
    return {picture.right, picture.top, picture.right + 16, picture.top + 16};
}
constexpr gfx::Rect CellNewMarkerRect(const gfx::Rect& picture) {
    return {picture.left - 12, picture.top - 8, picture.left + 13, picture.top + 8};
}

// The box of the count text "count" beside the sub-map icon at a picture's
// top right: centred above the icon when aboveIcon, else right of it. digitWidth and
// digitHeight measure "9" in the map font.
gfx::Rect CellCountRect(const gfx::Rect& picture, int count, bool aboveIcon, int digitWidth,
                        int digitHeight);
