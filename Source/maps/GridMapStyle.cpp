/*
 * Stores the grid style's frame, shadow and column values after the base's in the stream and
 * before them in the settings. It hands them out clamped to the drawable ranges.
 */
#include "maps/GridMapStyle.h"

#include "foundation/Log.h"
#include "maps/VersionedFields.h"
#include "site/store/ObjOStream.h"

#include <algorithm>

void CGridMapStyle::Read(CObjIStream& in) {
    CMapStyle::Read(in);
    // Each field is paired with a stored-object version: 2 for the first two, 4 for the others.
    CVersionedFields fields(in);
    fields.Long(2, border);
    fields.Long(2, shadow);
    fields.Long(4, colWidth);
    fields.Long(4, colSpacing);
    g_theLog.Printf(LOG_TRACE, "CGridMapStyle::Read\n");
}

void CGridMapStyle::Write(CObjOStream& out) const {
    CMapStyle::Write(out);
    out.WriteLong(border);
    out.WriteLong(shadow);
    out.WriteLong(colWidth);
    out.WriteLong(colSpacing);
    g_theLog.Printf(LOG_TRACE, "CGridMapStyle::Write\n");
}

std::unique_ptr<CMapStyle> CGridMapStyle::Clone() const {
    return std::make_unique<CGridMapStyle>(*this);
}

void CGridMapStyle::LoadSettings(const RegistryKey& key) {
    border.Read(key);
    shadow.Read(key);
    colWidth.Read(key);
    colSpacing.Read(key);
    CMapStyle::LoadSettings(key);
}

void CGridMapStyle::SaveSettings(const RegistryKey& key) {
    border.Write(key);
    shadow.Write(key);
    colWidth.Write(key);
    colSpacing.Write(key);
    CMapStyle::SaveSettings(key);
}

// Out-of-range stored values are clamped, not rejected: a width of 200 draws as 140 and a shadow
// of -3 as 0.
int CGridMapStyle::GetBorder() const { return std::clamp(border.Get(), 0, kMaxBorder); }
int CGridMapStyle::GetShadow() const { return std::clamp(shadow.Get(), 0, kMaxShadow); }
int CGridMapStyle::GetColWidth() const {
    return std::clamp(colWidth.Get(), kMinColWidth, kMaxColWidth);
}
