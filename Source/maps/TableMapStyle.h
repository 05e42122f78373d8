#pragma once
// The style of the table map: the shared settings only.
#include "maps/MapStyleId.h"
#include "maps/PlainMapStyle.h"

class CTableMapStyle : public CPlainMapStyle<FourCC("TabS"), kStyleTableMap> {
public:
    std::unique_ptr<CMapStyle> Clone() const override {
        return std::make_unique<CTableMapStyle>(*this);
    }
};
