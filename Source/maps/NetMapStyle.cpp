/*
 * Implements the net-map style: the constructor's default pictures from the Graphics folder,
 * storage in the site file and in the settings, and the lookup of a button colour scheme by
 * number. The site file keeps the first three colour fields ahead of a versioned block for the
 * later ones. In the settings, each field reads and writes under its own key name.
 */
#include "maps/NetMapStyle.h"

#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "maps/VersionedFields.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

#include <algorithm>
#include <array>

namespace {

// The default pictures, in the program's Graphics folder.
std::string GraphicsFile(const char* name) {
    // Without preferences, the default picture path is an empty string.
    return g_thePrefs ? g_thePrefs->GetGraphicsFolder() + name : std::string();
}

constexpr int kFixedSchemes = 6;
constexpr int kFirstCustomScheme = 7;
// Number 6 lies between the fixed and custom ranges and so gives greys, which makes greys the
// default for large buttons and for colorLine.
constexpr int kCustomSchemes = 4;

using Scheme = CNetMapStyle::ColorScheme;
constexpr std::array<Scheme, kFixedSchemes> kSchemes{{
    {{255, 102, 102}, {204, 0, 0}, {153, 0, 0}, {255, 255, 255}},      // reds
    {{255, 255, 102}, {255, 204, 0}, {204, 153, 51}, {0, 0, 0}},       // yellows
    {{153, 204, 153}, {0, 153, 51}, {0, 102, 51}, {255, 255, 255}},    // greens
    {{153, 153, 255}, {102, 102, 255}, {51, 51, 102}, {0, 0, 0}},      // blues
    {{204, 153, 255}, {153, 51, 204}, {102, 0, 153}, {255, 255, 255}}, // purples
    {{255, 153, 51}, {255, 102, 0}, {153, 51, 0}, {0, 0, 0}},          // oranges
}};
constexpr Scheme kGreys{{153, 153, 153}, {102, 102, 102}, {51, 51, 51}, {255, 255, 255}};

} // namespace

CNetMapStyle::CNetMapStyle()
    : logoPath("LogoPath", GraphicsFile("Logo.bmp")),
      iconPath("IconPath", GraphicsFile("Icon.bmp")) {}

void CNetMapStyle::Read(CObjIStream& in) {
    CMapStyle::Read(in);
    logoPath = in.ReadString();
    iconPath = in.ReadString();
    colorRow1 = in.ReadLong();
    colorRowN = in.ReadLong();
    colorLine = in.ReadLong();
    // The order here must match Write: colorRow2, then colWidth, then colSpacing.
    CVersionedFields fields(in);
    fields.Long(2, colorRow2);
    fields.Long(4, colWidth);
    fields.Long(4, colSpacing);
    g_theLog.Printf(LOG_TRACE, "CNetMapStyle::Read\n");
}

void CNetMapStyle::Write(CObjOStream& out) const {
    CMapStyle::Write(out);
    out.WriteString(logoPath.Get());
    out.WriteString(iconPath.Get());
    out.WriteLong(colorRow1);
    out.WriteLong(colorRowN);
    out.WriteLong(colorLine);
    // These are written unconditionally after colorLine, in the order Read's versioned block
    // expects.
    out.WriteLong(colorRow2);
    out.WriteLong(colWidth);
    out.WriteLong(colSpacing);
    g_theLog.Printf(LOG_TRACE, "CNetMapStyle::Write\n");
}

std::unique_ptr<CMapStyle> CNetMapStyle::Clone() const {
    return std::make_unique<CNetMapStyle>(*this);
}

void CNetMapStyle::LoadSettings(const RegistryKey& key) {
    logoPath.Read(key);
    iconPath.Read(key);
    colorRow1.Read(key);
    colorRow2.Read(key);
    colorRowN.Read(key);
    colorLine.Read(key);
    colWidth.Read(key);
    colSpacing.Read(key);
    // The base's settings are loaded after this style's own keys.
    CMapStyle::LoadSettings(key);
}

void CNetMapStyle::SaveSettings(const RegistryKey& key) {
    logoPath.Write(key);
    iconPath.Write(key);
    colorRow1.Write(key);
    colorRow2.Write(key);
    colorRowN.Write(key);
    colorLine.Write(key);
    colWidth.Write(key);
    colSpacing.Write(key);
    CMapStyle::SaveSettings(key);
}

int CNetMapStyle::GetColWidth() const {
    // A stored width outside the range is clamped, so 160 draws as 140 and 50 as 100.
    return std::clamp(colWidth.Get(), kMinColWidth, kMaxColWidth);
}

CNetMapStyle::ColorScheme CNetMapStyle::GetColorScheme(int number) {
    // Numbers 0 to 5 index the fixed table directly.
    if (number >= 0 && number < kFixedSchemes)
        return kSchemes[static_cast<std::size_t>(number)];
    const int row = number - kFirstCustomScheme;
    if (row < 0 || row >= kCustomSchemes || !g_thePrefs)
        return kGreys;
    const auto& colors = g_thePrefs->CustomColors.GetColors();
    // Each custom row takes four consecutive CustomColors entries in ColorScheme order: scheme 9
    // is row 2 and reads entries 8 to 11.
    const std::size_t first = static_cast<std::size_t>(row) * 4;
    return {gfx::FromColorRef(colors[first]), gfx::FromColorRef(colors[first + 1]),
            gfx::FromColorRef(colors[first + 2]), gfx::FromColorRef(colors[first + 3])};
}
