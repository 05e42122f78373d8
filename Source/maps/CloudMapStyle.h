#pragma once
// The page cloud's style: the radius of the circle the home page's
// children stand on. The radius lives only in the style object; the
// registry and site files keep only the shared settings.
#include "maps/MapStyle.h"
#include "maps/MapStyleId.h"

class CCloudMapStyle : public CMapStyle {
public:
    static constexpr uint32_t kClassId = FourCC("CloS");
    // The radii the style sheet offers.
    static constexpr int kMinColSpacing = 100;
    static constexpr int kMaxColSpacing = 200;

    CCloudMapStyle() = default;
    CCloudMapStyle(const CCloudMapStyle&) = default;

    uint32_t GetClassId() const override { return kClassId; }
    std::unique_ptr<CMapStyle> Clone() const override;
    int GetStyleId() const override { return kStyleCloudMap; }

    // The radius as drawn, kept in the sheet's range.
    int GetColSpacing() const;

    CPrefsLong colSpacing{"ColSpacing", 140};
};
