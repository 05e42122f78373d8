/*
 * Holds the map choices every style shares and carries them between three places: the site file
 * stream (Read/Write), the settings key (LoadSettings/SaveSettings) and a LogFont for the font
 * dialog (GetLogFont/SetLogFont, which scale through MulDiv). Both read paths finish by passing
 * the what's-new icon and the point size through their checkers, so later code sees only values in
 * range. The template path is stored as "default" whenever it names the built-in template.
 */
#include "maps/MapStyle.h"

#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "maps/TemplateFile.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace {

constexpr const char* kDefaultTemplate = "default";
// A LOGFONT's face holds 31 characters and its end.
constexpr int kMaxFaceChars = 31;

// Without settings, the font falls back to 8 points and an empty face name.
int DefaultFontPointSize() { return g_thePrefs ? g_thePrefs->MapFontPointSize.Get() : 8; }

std::string DefaultFontName() { return g_thePrefs ? g_thePrefs->MapFontName.Get() : std::string(); }

// Compares the paths as the file system resolves them; if either path cannot be resolved, only an
// exact string match counts.
bool SamePath(const std::string& a, const std::string& b) {
    std::error_code error;
    const auto canonicalA = std::filesystem::weakly_canonical(a, error);
    if (error)
        return a == b;
    const auto canonicalB = std::filesystem::weakly_canonical(b, error);
    return error ? a == b : canonicalA == canonicalB;
}

} // namespace

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const int64_t product = int64_t(a) * int64_t(b);
    const int64_t absC = std::llabs(int64_t(c));
    const int64_t absProduct = std::llabs(product);
    // Rounds the magnitudes half away from zero, then restores the sign: MulDiv(-3, 1, 2) is (3 +
    // 1) / 2 = 2, negated to -2.
    int64_t result = (absProduct + absC / 2) / absC;
    if ((product < 0) != (c < 0))
        result = -result;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
        return -1;
    return int(result);
}

CMapStyle::CMapStyle()
    : mapFontPointSize("mapFontPointSize", DefaultFontPointSize()),
      mapFontName("mapFontName", DefaultFontName()) {}

CMapStyle::CMapStyle(const CMapStyle& other) = default;

CMapStyle::~CMapStyle() = default;

void CMapStyle::Read(CObjIStream& in) {
    g_theLog.Printf(LOG_TRACE, "CMapStyle::Read\n");
    const int version = in.GetObjectVersion();
    titleStyle = in.ReadLong();
    urlStyle = in.ReadLong();
    // Objects of versions 1 and 2 lack the icon fields, versions below 5 lack the template, and
    // versions below 7 lack the font; those fields keep the constructor's values.
    if (version > 2) {
        showWhatsNew = in.ReadLong();
        showErrors = in.ReadLong();
    }
    if (version > 4)
        templatePath = in.ReadString();
    if (version >= 7) {
        mapFontName = in.ReadString();
        mapFontPointSize = in.ReadLong();
        mapFontStyle = in.ReadLong();
    }
    // Only the program's own dialog sets these; a file may hold anything.
    showWhatsNew = GetWhatsNewIcon();
    mapFontPointSize = GetFontPointSize();
}

void CMapStyle::Write(CObjOStream& out) const {
    // Always writes the newest layout, in the order Read expects for version 7 and up.
    out.WriteLong(titleStyle);
    out.WriteLong(urlStyle);
    out.WriteLong(showWhatsNew);
    out.WriteLong(showErrors);
    out.WriteString(templatePath.Get());
    out.WriteString(mapFontName.Get());
    out.WriteLong(mapFontPointSize);
    out.WriteLong(mapFontStyle);
    g_theLog.Printf(LOG_TRACE, "CMapStyle::Write\n");
}

void CMapStyle::LoadSettings(const RegistryKey& key) {
    titleStyle.Read(key);
    urlStyle.Read(key);
    showWhatsNew.Read(key);
    showErrors.Read(key);
    mapFontName.Read(key);
    mapFontPointSize.Read(key);
    mapFontStyle.Read(key);
    showWhatsNew = GetWhatsNewIcon();
    mapFontPointSize = GetFontPointSize();
}

void CMapStyle::SaveSettings(const RegistryKey& key) {
    titleStyle.Write(key);
    urlStyle.Write(key);
    showWhatsNew.Write(key);
    showErrors.Write(key);
    mapFontName.Write(key);
    mapFontPointSize.Write(key);
    mapFontStyle.Write(key);
}

// Asked each time: the settings' own style is made before the settings
// are the program's.
std::string CMapStyle::GetTemplatePath() const {
    if (QString::fromStdString(templatePath.Get())
            .compare(QLatin1String(kDefaultTemplate), Qt::CaseInsensitive) == 0)
        return g_thePrefs ? GetBuiltInTemplatePath() : std::string();
    return templatePath.Get();
}

void CMapStyle::SetTemplatePath(const std::string& path) {
    // A path that resolves to the built-in template is stored as "default", so GetTemplatePath
    // later answers with whatever the built-in path is at that time.
    const bool builtIn = g_thePrefs && SamePath(path, GetBuiltInTemplatePath());
    templatePath = builtIn ? std::string(kDefaultTemplate) : path;
}

int CMapStyle::GetWhatsNewIcon() const {
    const int icon = showWhatsNew;
    return icon >= 0 && icon < kWhatsNewIcons ? icon : 0;
}

int CMapStyle::GetFontPointSize() const {
    return std::clamp(mapFontPointSize.Get(), 1, kMaxFontPointSize);
}

gfx::LogFont CMapStyle::GetLogFont(int dpi) const {
    gfx::LogFont font;
    // A negative height asks for the character height: 8 points at 96 dpi is MulDiv(8, 96, 72) =
    // (768 + 36) / 72 = 11, so the height is -11.
    font.height = -MulDiv(GetFontPointSize(), dpi, 72);
    font.weight = (mapFontStyle & 1) ? 700 : 400;
    font.italic = (mapFontStyle & 2) != 0;
    font.charSet = 1;
    font.quality = 4; // antialiased
    font.pitchAndFamily = 0;
    const QString face = QString::fromStdString(mapFontName.Get());
    int cut = kMaxFaceChars;
    // The face is cut to 31 UTF-16 units; if the 31st unit is a high surrogate, the cut moves back
    // one so that no surrogate pair is split.
    if (face.size() > cut && face.at(cut - 1).isHighSurrogate())
        --cut;
    font.faceName = face.left(cut).toStdString();
    return font;
}

void CMapStyle::SetLogFont(const gfx::LogFont& font, int dpi) {
    // The inverse of GetLogFont: a height of -11 at 96 dpi gives MulDiv(-11, 72, 96) = -8, so 8
    // points; the size is not clamped here, only by GetFontPointSize on use.
    mapFontPointSize = -MulDiv(font.height, 72, dpi);
    mapFontStyle = (font.italic ? 2 : 0) + (font.weight >= 700 ? 1 : 0);
    mapFontName = font.faceName;
}
