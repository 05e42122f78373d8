#include "platform/gfx/Font.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace gfx {

namespace {

constexpr int kFaceSize = 31;
constexpr int kDefaultPixelSize = 12; // a height of 0 asks for the default size

constexpr const char* kSans = "DejaVu Sans";
constexpr const char* kSerif = "DejaVu Serif";
constexpr const char* kMono = "DejaVu Sans Mono";

// Faces that maps and site files name from the Windows world.
struct KnownFace {
    const char* face;
    const char* family;
};
constexpr KnownFace kKnownFaces[] = {
    {"arial", kSans},
    {"arial narrow", kSans},
    {"helvetica", kSans},
    {"ms sans serif", kSans},
    {"microsoft sans serif", kSans},
    {"ms shell dlg", kSans},
    {"ms shell dlg 2", kSans},
    {"tahoma", kSans},
    {"verdana", kSans},
    {"segoe ui", kSans},
    {"trebuchet ms", kSans},
    {"calibri", kSans},
    {"lucida sans unicode", kSans},
    {"system", kSans},
    {"times new roman", kSerif},
    {"times", kSerif},
    {"ms serif", kSerif},
    {"georgia", kSerif},
    {"garamond", kSerif},
    {"book antiqua", kSerif},
    {"palatino linotype", kSerif},
    {"cambria", kSerif},
    {"courier new", kMono},
    {"courier", kMono},
    {"lucida console", kMono},
    {"consolas", kMono},
    {"fixedsys", kMono},
    {"terminal", kMono},
};

const char* FamilyOf(int pitchAndFamily) {
    const int family = pitchAndFamily & 0xF0;
    if (family == kFamilyModern || (pitchAndFamily & 3) == kFixedPitch)
        return kMono;
    if (family == kFamilyRoman)
        return kSerif;
    return kSans;
}

} // namespace

std::string MapFaceName(const std::string& faceName, int pitchAndFamily) {
    const QString face = QString::fromStdString(faceName).left(kFaceSize).trimmed();
    const QString lower = face.toLower();
    for (const KnownFace& known : kKnownFaces)
        if (lower == QLatin1String(known.face))
            return known.family;
    // The font database needs the GUI application; without one only the
    // program's own mapping applies.
    if (!face.isEmpty() && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
        QFontDatabase::hasFamily(face))
        return face.toStdString();
    return FamilyOf(pitchAndFamily);
}

QFont MakeFont(const LogFont& lf) {
    QFont font(QString::fromStdString(MapFaceName(lf.faceName, lf.pitchAndFamily)));
    font.setWeight(lf.weight <= 0 ? QFont::Normal
                                  : static_cast<QFont::Weight>(std::clamp(lf.weight, 1, 1000)));
    font.setItalic(lf.italic);
    font.setUnderline(lf.underline);
    font.setStrikeOut(lf.strikeOut);
    if (lf.height < 0) {
        // Heights come from site files: the most negative one has no positive twin.
        font.setPixelSize(lf.height == std::numeric_limits<int>::min()
                              ? std::numeric_limits<int>::max()
                              : -lf.height);
    } else if (lf.height > 0) {
        // A cell height includes the internal leading: scale a probe size.
        QFont probe = font;
        probe.setPixelSize(100);
        const double cell = QFontMetricsF(probe).height();
        font.setPixelSize(std::max(
            1, static_cast<int>(std::lround(lf.height * 100.0 / (cell > 0 ? cell : 100)))));
    } else {
        font.setPixelSize(kDefaultPixelSize);
    }
    return font;
}

} // namespace gfx
