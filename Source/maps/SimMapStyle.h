#pragma once
// The skyscrapers' style: how much of its plot a tower covers, how tall it
// stands, how many levels are built and the six colours of the levels'
// towers, chosen from a preset scheme or one by one.
#include "maps/MapStyle.h"
#include "maps/MapStyleId.h"
#include "platform/gfx/Palette.h"

#include <array>

class CSimMapStyle : public CMapStyle {
public:
    static constexpr uint32_t kClassId = FourCC("SimS");
    static constexpr int kColors = 6;
    static constexpr int kSchemes = 5;
    // The ranges the style sheet offers; stored values are kept in them
    // when used.
    static constexpr int kMaxSpacing = 4;
    static constexpr int kMaxDropHeight = 8;
    static constexpr int kMaxDepth = 12;

    // Scheme 0's colours.
    CSimMapStyle();
    CSimMapStyle(const CSimMapStyle&) = default;

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    uint32_t GetClassId() const override { return kClassId; }
    std::unique_ptr<CMapStyle> Clone() const override;
    int GetStyleId() const override { return kStyleSimMap; }
    // The five values of its own, then the base's. The colours are not
    // settings: a scheme from 0 to 4 brings its colours back.
    void LoadSettings(const RegistryKey& key) override;
    void SaveSettings(const RegistryKey& key) override;

    // Copies the colours of a preset scheme (0 to 4); other numbers are
    // ignored.
    void SetColorScheme(int scheme);

    // The stored values as used: spacing 1 to kMaxSpacing, drop height 1 to
    // kMaxDropHeight, depth 1 to kMaxDepth.
    int GetSpacing() const;
    int GetDropHeight() const;
    int GetDepth() const;
    // The colour of a level's towers; deeper levels share the last.
    gfx::Rgb GetLevelColor(int level) const;

    CPrefsLong towerColorScheme{"TowerColorScheme", 0};
    CPrefsLong spacing{"Spacing", 4};
    CPrefsLong dropHeight{"DropHeight", 8};
    // Kept and stored; nothing reads it.
    CPrefsLong dropSize{"DropSize", 2};
    CPrefsLong depth{"Depth", 3};
    // COLORREF values (0x00BBGGRR), levels 0 to 5.
    std::array<uint32_t, kColors> colors{};
};
