#pragma once
// The style of the table-of-contents map: the shared settings only.
#include "maps/MapStyleId.h"
#include "maps/PlainMapStyle.h"

class CTocMapStyle : public CPlainMapStyle<FourCC("TocS"), kStyleTocMap> {
public:
    std::unique_ptr<CMapStyle> Clone() const override {
        return std::make_unique<CTocMapStyle>(*this);
    }
};
