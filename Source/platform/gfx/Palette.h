#pragma once
// The program's one fixed palette: every 8-bit picture, GIF and palette PNG
// it writes uses these 217 colours as its colour table.
#include <QImage>
#include <QList>
#include <QRgb>

#include <array>
#include <cstdint>

namespace gfx {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Colours given as Windows COLORREF values (0x00BBGGRR).
constexpr Rgb FromColorRef(uint32_t colorRef) {
    return {static_cast<uint8_t>(colorRef & 0xFF), static_cast<uint8_t>((colorRef >> 8) & 0xFF),
            static_cast<uint8_t>((colorRef >> 16) & 0xFF)};
}
constexpr uint32_t ToColorRef(Rgb c) { return c.r | (c.g << 8) | (c.b << 16); }
inline QRgb ToQRgb(Rgb c) { return qRgb(c.r, c.g, c.b); }
inline Rgb FromQRgb(QRgb c) {
    return {static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
            static_cast<uint8_t>(qBlue(c))};
}

// Generated pictures use fixed window colours, never the desktop theme's,
// so that maps and icons look the same on every machine.
struct SysColors {
    Rgb window{0xFF, 0xFF, 0xFF};
    Rgb windowText{0x00, 0x00, 0x00};
};
const SysColors& GetSysColors();
// For tests and callers that draw in other colours; the previous value is returned.
SysColors SetSysColors(const SysColors& colors);

constexpr int kPaletteSize = 217;

const std::array<Rgb, kPaletteSize>& Palette217();
// The palette as a QImage colour table.
const QList<QRgb>& PaletteColorTable();

// The palette entry nearest to c (Euclidean distance in RGB; ties go to the
// lower index).
uint8_t NearestIndex(Rgb c);

// A 32-bit drawing surface of that size at 96 dpi, filled with one colour.
QImage NewCanvas(int width, int height, Rgb fill);

// The picture reduced to the fixed palette (nearest colour, no dithering),
// as Format_Indexed8 with the 217-entry table. Transparent pixels are taken
// over white. A null image stays null.
QImage ToIndexed8(const QImage& image);

// The picture as Format_RGB32, transparent pixels taken over white.
QImage ToOpaque32(const QImage& image);

// The picture as Format_ARGB32: pixels of the key colour transparent, all
// others opaque.
QImage KeyOutColor(const QImage& image, Rgb key);

// True when the image is Indexed8 and carries exactly the fixed palette.
bool HasPalette217(const QImage& image);

} // namespace gfx
