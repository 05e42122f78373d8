/*
 * Keeps the skyscrapers' style: preset colour schemes, reading and writing by object version, and
 * values kept under a registry key. Colours follow the scheme only when SetColorScheme runs, which
 * happens at construction and after loading settings; streams carry the six colours themselves.
 * The getters clamp stored values into the ranges the map uses.
 */
#include "maps/SimMapStyle.h"

#include "foundation/Log.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

#include <algorithm>

namespace {

// Packs colours in COLORREF order with red in the low byte: Rgb(255, 153, 0) is 0x0099FF.
constexpr uint32_t Rgb(int r, int g, int b) {
    return static_cast<uint32_t>(r | (g << 8) | (b << 16));
}

// Aqua, Lava, Grays, Sunset, Islands.
constexpr std::array<std::array<uint32_t, CSimMapStyle::kColors>, CSimMapStyle::kSchemes>
    kSchemeColors{{
        {Rgb(0, 176, 59), Rgb(0, 159, 98), Rgb(0, 164, 158), Rgb(0, 178, 235), Rgb(0, 105, 179),
         Rgb(50, 67, 149)},
        {Rgb(255, 255, 0), Rgb(255, 153, 0), Rgb(255, 102, 51), Rgb(204, 0, 51), Rgb(153, 0, 0),
         Rgb(102, 0, 0)},
        {Rgb(255, 255, 255), Rgb(204, 204, 204), Rgb(153, 153, 153), Rgb(102, 102, 102),
         Rgb(51, 51, 51), Rgb(0, 0, 0)},
        {Rgb(204, 153, 204), Rgb(153, 153, 204), Rgb(255, 153, 153), Rgb(204, 0, 102),
         Rgb(153, 0, 51), Rgb(102, 0, 102)},
        {Rgb(153, 153, 153), Rgb(0, 153, 51), Rgb(255, 204, 102), Rgb(0, 178, 235),
         Rgb(0, 105, 179), Rgb(50, 67, 149)},
    }};

} // namespace

// colors starts all zero; scheme 0 fills it so that a new style has tower colours.
CSimMapStyle::CSimMapStyle() { SetColorScheme(0); }

void CSimMapStyle::Read(CObjIStream& in) {
    CMapStyle::Read(in);
    // Fields an older object lacks keep their constructed values: before version 5 nothing of this
    // class is read, and versions 6 and 7 have no depth.
    const int version = in.GetObjectVersion();
    if (version == 5)
        in.ReadLong(); // a value no longer used
    if (version >= 5) {
        dropHeight = in.ReadLong();
        dropSize = in.ReadLong();
        spacing = in.ReadLong();
    }
    if (version >= 6) {
        towerColorScheme = in.ReadLong();
        for (uint32_t& color : colors)
            color = static_cast<uint32_t>(in.ReadLong());
    }
    if (version >= 8)
        depth = in.ReadLong();
    g_theLog.Printf(LOG_TRACE, "CSimMapStyle::Read\n");
}

// Always writes the full layout with no unused value, in the order Read takes from version 8 on.
void CSimMapStyle::Write(CObjOStream& out) const {
    CMapStyle::Write(out);
    out.WriteLong(dropHeight);
    out.WriteLong(dropSize);
    out.WriteLong(spacing);
    out.WriteLong(towerColorScheme);
    for (const uint32_t color : colors)
        out.WriteLong(static_cast<int32_t>(color));
    out.WriteLong(depth);
    g_theLog.Printf(LOG_TRACE, "CSimMapStyle::Write\n");
}

std::unique_ptr<CMapStyle> CSimMapStyle::Clone() const {
    return std::make_unique<CSimMapStyle>(*this);
}

// Reads the style's own five values before the base class's, in the same order SaveSettings writes
// them.
void CSimMapStyle::LoadSettings(const RegistryKey& key) {
    spacing.Read(key);
    dropHeight.Read(key);
    dropSize.Read(key);
    towerColorScheme.Read(key);
    depth.Read(key);
    CMapStyle::LoadSettings(key);
    // Otherwise the towers would keep scheme 0's colours while the style
    // names another scheme.
    SetColorScheme(towerColorScheme);
}

void CSimMapStyle::SaveSettings(const RegistryKey& key) {
    spacing.Write(key);
    dropHeight.Write(key);
    dropSize.Write(key);
    towerColorScheme.Write(key);
    depth.Write(key);
    CMapStyle::SaveSettings(key);
}

void CSimMapStyle::SetColorScheme(int scheme) {
    // An out-of-range number keeps the current colours, including ones set one by one.
    if (scheme < 0 || scheme >= kSchemes)
        return;
    colors = kSchemeColors[static_cast<std::size_t>(scheme)];
}

// Values are clamped when used, not when stored: a spacing of 0 is used as 1, and a depth of 20 as
// 12.
int CSimMapStyle::GetSpacing() const { return std::clamp(spacing.Get(), 1, kMaxSpacing); }
int CSimMapStyle::GetDropHeight() const { return std::clamp(dropHeight.Get(), 1, kMaxDropHeight); }
int CSimMapStyle::GetDepth() const { return std::clamp(depth.Get(), 1, kMaxDepth); }

gfx::Rgb CSimMapStyle::GetLevelColor(int level) const {
    // Levels past 5 reuse colour 5, and negative levels use colour 0.
    return gfx::FromColorRef(colors[static_cast<std::size_t>(std::clamp(level, 0, kColors - 1))]);
}
