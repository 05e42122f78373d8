#pragma once
// The grid map's style: the frame and shadow of the page pictures and the
// width of the columns. The isometric map keeps the same settings.
#include "maps/MapStyle.h"
#include "maps/MapStyleId.h"

class CGridMapStyle : public CMapStyle {
public:
    static constexpr uint32_t kClassId = FourCC("GrdS");
    // The ranges the style sheet offers; stored values are kept in them.
    static constexpr int kMaxBorder = 3;
    static constexpr int kMaxShadow = 10;
    static constexpr int kMinColWidth = 90;
    static constexpr int kMaxColWidth = 140;

    CGridMapStyle() = default;
    CGridMapStyle(const CGridMapStyle&) = default;

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    uint32_t GetClassId() const override { return kClassId; }
    std::unique_ptr<CMapStyle> Clone() const override;
    int GetStyleId() const override { return kStyleGridMap; }
    // The four values of its own, then the base's.
    void LoadSettings(const RegistryKey& key) override;
    void SaveSettings(const RegistryKey& key) override;

    // The stored values as drawn: the frame 0 to kMaxBorder pixels, the
    // shadow 0 to kMaxShadow and the column kMinColWidth to kMaxColWidth.
    int GetBorder() const;
    int GetShadow() const;
    int GetColWidth() const;

    CPrefsLong border{"border", 1};
    CPrefsLong shadow{"shadow", 5};
    CPrefsLong colWidth{"ColWidth", 100};
    // Kept and stored; nothing reads it.
    CPrefsLong colSpacing{"ColSpacing", 0};
};
