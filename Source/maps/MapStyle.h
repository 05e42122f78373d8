#pragma once
// The base of every map style: the choices every kind of map shares (page
// labels, addresses, the what's-new and error icons, the map font and the
// HTML template). A map owns its style and stores it with the site file;
// the application's current style lives in the settings and keeps its
// values under the settings key.
#include "foundation/PrefsHooks.h"
#include "foundation/PrefsString.h"
#include "foundation/PrefsValue.h"
#include "platform/gfx/Font.h"
#include "site/model/PersistentObj.h"

#include <memory>
#include <string>

// Map fonts are sized for 96 dots per inch, whatever the screen's scaling,
// so that a map lays out the same everywhere.
inline constexpr int kMapFontDpi = 96;

class CMapStyle : public CPersistentObj, public IPrefsStyle {
public:
    static constexpr uint32_t kClassId = FourCC("MapS");
    static constexpr uint16_t kVersion = 8;
    // The largest map font, in points; stored sizes are kept in 1..this.
    static constexpr int kMaxFontPointSize = 144;
    // Icons of the 25-pixel map icon list a style may name as what's-new icon.
    static constexpr int kWhatsNewIcons = 5;

    CMapStyle();
    CMapStyle(const CMapStyle& other);
    CMapStyle& operator=(const CMapStyle&) = delete;
    ~CMapStyle() override;

    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    uint32_t GetClassId() const override { return kClassId; }
    uint16_t GetVersion() const override { return kVersion; }

    // A new copy of this style, of its own class.
    virtual std::unique_ptr<CMapStyle> Clone() const = 0;
    // The style's MapStyleId.
    int GetStyleId() const override = 0;
    // The shared values, in their stored order; subclasses add theirs after
    // calling the base.
    void LoadSettings(const RegistryKey& key) override;
    void SaveSettings(const RegistryKey& key) override;

    // The template the map pages are made from: the built-in one while the
    // style says "default".
    std::string GetTemplatePath() const;
    void SetTemplatePath(const std::string& path);

    // The map font at dpi dots per inch (map bitmaps: kMapFontDpi).
    gfx::LogFont GetLogFont(int dpi = kMapFontDpi) const;
    void SetLogFont(const gfx::LogFont& font, int dpi = kMapFontDpi);

    // Stored values checked for use: the what's-new icon number (0: none)
    // and the font size in points.
    int GetWhatsNewIcon() const;
    int GetFontPointSize() const;

    CPrefsLong titleStyle{"titleStyle", 0};
    CPrefsLong urlStyle{"urlStyle", 0};
    CPrefsLong showWhatsNew{"showWhatsNew", 0};
    CPrefsLong showErrors{"showErrors", 1};
    CPrefsLong mapFontPointSize;
    CPrefsLong mapFontStyle{"mapFontStyle", 0};
    CPrefsUtfStr mapFontName;
    CPrefsUtfStr templatePath{"templatePath", "default"};
};

// MulDiv as the drawing code was designed with it: a * b / c in 64 bits,
// rounded half away from zero; -1 when c is 0 or the result overflows.
int MulDiv(int a, int b, int c);
