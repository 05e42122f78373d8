/*
 * Computes what the style panes show and store. It maps net colour schemes to combo items and
 * button rows to user schemes, and derives a full button scheme from one face colour. It also
 * writes user schemes into the CustomColors setting and picks the control an XSL parameter gets.
 */
#include "dialogs/StyleSheetModels.h"

#include "foundation/Prefs.h"

#include <algorithm>

namespace {

constexpr int kBevelStep = 51;
constexpr int kDarkFaceLimit = 512;
constexpr int kFirstUserScheme = 7;
constexpr int kUserSchemes = 4;

gfx::Rgb Shifted(gfx::Rgb c, int by) {
    const auto channel = [by](uint8_t v) {
        // The sum is taken in int before clamping, so 230 + 51 gives 255 instead of wrapping.
        return static_cast<uint8_t>(std::clamp(v + by, 0, 255));
    };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

} // namespace

int NetColorItem(int scheme) { return scheme >= kNetNamedColors ? kNetCustomItem : scheme; }

int NetCustomScheme(int row) { return kFirstUserScheme + row; }

CNetMapStyle::ColorScheme MakeButtonScheme(gfx::Rgb face) {
    // For example, face (100, 100, 100) weighs 100 + 200 + 100 = 400, under 512, so the text is
    // white, light is (151, 151, 151) and shadow is (49, 49, 49).
    const bool dark = face.r + 2 * face.g + face.b < kDarkFaceLimit;
    const gfx::Rgb text = dark ? gfx::Rgb{255, 255, 255} : gfx::Rgb{0, 0, 0};
    return {Shifted(face, kBevelStep), face, Shifted(face, -kBevelStep), text};
}

void StoreUserScheme(CPrefs& prefs, int scheme, const CNetMapStyle::ColorScheme& colors) {
    // Schemes outside the user range are ignored. Each row takes four consecutive entries, so
    // scheme 8 is row 1 and writes entries 4 to 7.
    const int row = scheme - kFirstUserScheme;
    if (row < 0 || row >= kUserSchemes)
        return;
    CPrefsColors::Colors all = prefs.CustomColors.GetColors();
    const std::size_t first = static_cast<std::size_t>(row) * 4;
    all[first] = gfx::ToColorRef(colors.light);
    all[first + 1] = gfx::ToColorRef(colors.face);
    all[first + 2] = gfx::ToColorRef(colors.shadow);
    all[first + 3] = gfx::ToColorRef(colors.text);
    prefs.CustomColors.SetColors(all);
}

XslControl XslControlOf(const CXmlMapParam& param) {
    // Free parameters, and any kind other than slider or checkbox, get no control.
    if (param.IsFree())
        return XslControl::kHidden;
    switch (param.kind) {
    case CXmlMapParam::kSlider: return XslControl::kSlider;
    case CXmlMapParam::kCheckbox: return XslControl::kCheckbox;
    default: return XslControl::kHidden;
    }
}
