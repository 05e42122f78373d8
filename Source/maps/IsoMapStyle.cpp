/*
 * Gives the isometric style its own defaults (shadow 1, depth step 20) and clamps stored shadow
 * and depth values into the ranges drawing uses.
 */
#include "maps/IsoMapStyle.h"

#include <algorithm>

CIsoMapStyle::CIsoMapStyle() {
    shadow = 1;
    colSpacing = 20;
}

std::unique_ptr<CMapStyle> CIsoMapStyle::Clone() const {
    return std::make_unique<CIsoMapStyle>(*this);
}

int CIsoMapStyle::GetFloorShadow() const {
    return std::clamp(shadow.Get(), kMinFloorShadow, kMaxFloorShadow);
}

int CIsoMapStyle::GetColSpacing() const {
    return std::clamp(colSpacing.Get(), kMinColSpacing, kMaxColSpacing);
}
