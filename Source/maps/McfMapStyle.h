#pragma once
// The style of the MCF map: the shared settings only.
#include "maps/MapStyleId.h"
#include "maps/PlainMapStyle.h"

class CMcfMapStyle : public CPlainMapStyle<FourCC("McfS"), kStyleMcfMap> {
public:
    std::unique_ptr<CMapStyle> Clone() const override {
        return std::make_unique<CMcfMapStyle>(*this);
    }
};
