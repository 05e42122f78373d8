#pragma once
// The isometric map's style: the grid map's four settings, stored and kept
// in the settings the same way, with other defaults and meanings. The
// frame round each picture; the floor layers under each tile (shadow + 1;
// -1 for no floors and no depth lines); the depth step between stacked
// pages (ColSpacing). ColWidth is kept and stored, and not drawn.
#include "maps/GridMapStyle.h"

class CIsoMapStyle : public CGridMapStyle {
public:
    static constexpr uint32_t kClassId = FourCC("IsoS");
    // The ranges drawing keeps stored values in: four floor colours, and the
    // style sheet's depth steps.
    static constexpr int kMinFloorShadow = -1;
    static constexpr int kMaxFloorShadow = 3;
    static constexpr int kMinColSpacing = 6;
    static constexpr int kMaxColSpacing = 100;
    // From this depth step on, labels below the second level are left out.
    static constexpr int kLabelSpacing = 20;

    CIsoMapStyle();
    CIsoMapStyle(const CIsoMapStyle&) = default;

    uint32_t GetClassId() const override { return kClassId; }
    std::unique_ptr<CMapStyle> Clone() const override;
    int GetStyleId() const override { return kStyleIsoMap; }

    // The stored values as drawn: shadow kMinFloorShadow to kMaxFloorShadow
    // (the grid style shares the setting, with up to 10), the depth step
    // kMinColSpacing to kMaxColSpacing.
    int GetFloorShadow() const;
    int GetColSpacing() const;
};
