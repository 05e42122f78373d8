#pragma once
// A map style with no settings beyond the shared ones: its stored form is
// the base's, and it differs from its siblings only in tag and number.
#include "maps/MapStyle.h"

template <uint32_t Tag, int StyleId>
class CPlainMapStyle : public CMapStyle {
public:
    static constexpr uint32_t kClassId = Tag;
    uint32_t GetClassId() const override { return kClassId; }
    int GetStyleId() const override { return StyleId; }
};
