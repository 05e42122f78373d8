#pragma once
// How a map is printed: the printer's settings (kept as the opaque blocks
// the print dialogs make), the scale or fit to page, the map's place on the
// sheet, the header and footer fields and the part of the map to fit. The
// root map owns it and stores it with the site file.
#include "platform/gfx/Rect.h"
#include "site/model/PersistentObj.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class CPageSetup : public CPersistent<FourCC("PSup"), 2> {
public:
    // Header and footer fields.
    enum Field : int {
        kFieldNone = 0,
        kFieldTitle = 1,
        kFieldFileName = 2,
        kFieldDate = 3,
        kFieldDateTime = 4,
        kFieldPageOfPages = 5,
    };
    // Horizontal (left, centre, right) and vertical (top, middle, bottom).
    enum Align : int { kAlignStart = 0, kAlignCentre = 1, kAlignEnd = 2 };
    // The scale a user may set, in percent; a negative scale fits the page.
    static constexpr int kMinScale = 1;
    static constexpr int kMaxScale = 1000;
    static constexpr int kFitToPage = -1;

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;

    int hAlign = kAlignCentre;
    int vAlign = kAlignCentre;
    // Percent, kMinScale..kMaxScale, or negative for fit to page.
    int scale = kFitToPage;
    // Header left, centre, right, then footer left, centre, right.
    std::array<int, 6> fields{kFieldTitle,    kFieldNone, kFieldPageOfPages,
                              kFieldFileName, kFieldNone, kFieldDateTime};
    // In map pixels; none: the whole map.
    std::optional<gfx::Rect> printArea;
    // The printer's settings as the print dialogs store them; empty: the
    // default printer.
    std::vector<uint8_t> devMode;
    std::vector<uint8_t> devNames;
};
