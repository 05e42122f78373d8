#pragma once
// The net map's style ("3D Buttons"): the logo over the map, the icon in
// the large buttons, the colour scheme of each row of buttons and the
// width of the columns.
#include "foundation/PrefsString.h"
#include "maps/MapStyle.h"
#include "maps/MapStyleId.h"
#include "platform/gfx/Palette.h"

class CNetMapStyle : public CMapStyle {
public:
    static constexpr uint32_t kClassId = FourCC("NetS");
    // The column widths the style sheet offers; stored values are kept in them.
    static constexpr int kMinColWidth = 100;
    static constexpr int kMaxColWidth = 140;

    // The four colours of a button scheme.
    struct ColorScheme {
        gfx::Rgb light, face, shadow, text;
    };

    CNetMapStyle();
    CNetMapStyle(const CNetMapStyle&) = default;

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    uint32_t GetClassId() const override { return kClassId; }
    std::unique_ptr<CMapStyle> Clone() const override;
    int GetStyleId() const override { return kStyleNetMap; }
    // Its own values, then the base's.
    void LoadSettings(const RegistryKey& key) override;
    void SaveSettings(const RegistryKey& key) override;

    // The column width as drawn: kMinColWidth to kMaxColWidth.
    int GetColWidth() const;

    // Schemes 0 to 5 are reds, yellows, greens, blues, purples and oranges;
    // 7 to 10 are rows 1 to 4 of the CustomColors setting; any other number
    // is greys.
    static ColorScheme GetColorScheme(int number);

    CPrefsUtfStr logoPath;
    CPrefsUtfStr iconPath;
    CPrefsLong colorRow1{"ColorRow1", 6}; // large buttons
    CPrefsLong colorRow2{"ColorRow2", 0}; // column buttons
    CPrefsLong colorRowN{"ColorRowN", 1}; // small buttons
    // Kept and stored; nothing draws with them.
    CPrefsLong colorLine{"ColorLine", 6};
    CPrefsLong colWidth{"ColWidth", 100};
    CPrefsLong colSpacing{"ColSpacing", 0};
};
