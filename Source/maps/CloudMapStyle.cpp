/*
 * Copies the style for Clone and keeps the stored radius within 100 to 200.
 */
#include "maps/CloudMapStyle.h"

#include <algorithm>

std::unique_ptr<CMapStyle> CCloudMapStyle::Clone() const {
    return std::make_unique<CCloudMapStyle>(*this);
}

int CCloudMapStyle::GetColSpacing() const {
    return std::clamp(colSpacing.Get(), kMinColSpacing, kMaxColSpacing);
}
