#include "platform/gfx/Palette.h"

#include <QPainter>

namespace gfx {

namespace {

// The order is part of every picture file the program has written: never
// change it. Entries 0-215 are the web-safe cube, 216 is a light grey.
constexpr uint32_t kPaletteRgb[kPaletteSize] = {
    0x990033, 0xFF3366, 0xCC0033, 0xFF0033, 0xFF9999, 0xFFFFCC, 0xFFFF99, 0xFFFF66, 0xFFFF33,
    0xFFFF00, 0xFFCCFF, 0xFFCCCC, 0xFFCC99, 0xFFCC66, 0xFFCC33, 0xFFCC00, 0xFF99FF, 0xFF99CC,
    0xFF9966, 0xFF9933, 0xFF9900, 0xFF66FF, 0xFF66CC, 0xFF6699, 0xFF6666, 0xFF6633, 0xFF6600,
    0xFF33FF, 0xFF33CC, 0xFF3399, 0xFF3333, 0xFF3300, 0xFF00FF, 0xFF00CC, 0xFF0099, 0xFF0066,
    0xFF0000, 0xCCFFFF, 0xCCFFCC, 0xCCFF99, 0xCCFF66, 0xCCFF33, 0xCCFF00, 0xCCCCFF, 0xCCCC99,
    0xCCCC66, 0xCCCC33, 0xCCCC00, 0xCC99FF, 0xCC99CC, 0xCC9999, 0xCC9966, 0xCC9933, 0xCC9900,
    0xCC66FF, 0xCC66CC, 0xCC6699, 0xCC6666, 0xCC6633, 0xCC6600, 0xCC33FF, 0xCC33CC, 0xCC3399,
    0xCC3366, 0xCC3333, 0xCC3300, 0xCC00FF, 0xCC00CC, 0xCC0099, 0xCC0066, 0xCC0000, 0x99FFFF,
    0x99FFCC, 0x99FF99, 0x99FF66, 0x99FF33, 0x99FF00, 0x99CCFF, 0x99CCCC, 0x99CC99, 0x99CC66,
    0x99CC33, 0x99CC00, 0x9999FF, 0x9999CC, 0x999966, 0x999933, 0x999900, 0x9966FF, 0x9966CC,
    0x996699, 0x996666, 0x996633, 0x996600, 0x9933FF, 0x9933CC, 0x993399, 0x993366, 0x993333,
    0x993300, 0x9900FF, 0x9900CC, 0x990099, 0x990066, 0x990000, 0x66FFFF, 0x66FFCC, 0x66FF99,
    0x66FF66, 0x66FF33, 0x66FF00, 0x66CCFF, 0x66CCCC, 0x66CC99, 0x66CC66, 0x66CC33, 0x66CC00,
    0x6699FF, 0x6699CC, 0x669999, 0x669966, 0x669933, 0x669900, 0x6666FF, 0x6666CC, 0x666699,
    0x666633, 0x666600, 0x6633FF, 0x6633CC, 0x663399, 0x663366, 0x663333, 0x663300, 0x6600FF,
    0x6600CC, 0x660099, 0x660066, 0x660033, 0x660000, 0x33FFFF, 0x33FFCC, 0x33FF99, 0x33FF66,
    0x33FF33, 0x33FF00, 0x33CCFF, 0x33CCCC, 0x33CC99, 0x33CC66, 0x33CC33, 0x33CC00, 0x3399FF,
    0x3399CC, 0x339999, 0x339966, 0x339933, 0x339900, 0x3366FF, 0x3366CC, 0x336699, 0x336666,
    0x336633, 0x336600, 0x3333FF, 0x3333CC, 0x333399, 0x333366, 0x333300, 0x3300FF, 0x3300CC,
    0x330099, 0x330066, 0x330033, 0x330000, 0x00FFFF, 0x00FFCC, 0x00FF99, 0x00FF66, 0x00FF33,
    0x00FF00, 0x00CCFF, 0x00CCCC, 0x00CC99, 0x00CC66, 0x00CC33, 0x00CC00, 0x0099FF, 0x0099CC,
    0x009999, 0x009966, 0x009933, 0x009900, 0x0066FF, 0x0066CC, 0x006699, 0x006666, 0x006633,
    0x006600, 0x0033FF, 0x0033CC, 0x003399, 0x003366, 0x003333, 0x003300, 0x0000FF, 0x0000CC,
    0x000099, 0x000066, 0x000033, 0xFFFFFF, 0xCCCCCC, 0x999999, 0x666666, 0x333333, 0x000000,
    0xF5F5F5,
};

constexpr int kExtraIndex = 216; // the one colour outside the cube
constexpr int kExtraLevel = 0xF5;

struct Tables {
    std::array<Rgb, kPaletteSize> palette;
    QList<QRgb> colorTable;
    uint8_t cubeIndex[6][6][6]; // palette index of each cube colour by channel level
    uint8_t level[256];         // nearest cube level (0-5) of a channel value

    Tables() {
        colorTable.reserve(kPaletteSize);
        for (int i = 0; i < kPaletteSize; ++i) {
            const uint32_t v = kPaletteRgb[i];
            palette[i] = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v)};
            colorTable.push_back(qRgb(palette[i].r, palette[i].g, palette[i].b));
            if (i != kExtraIndex)
                cubeIndex[palette[i].r / 0x33][palette[i].g / 0x33][palette[i].b / 0x33] =
                    static_cast<uint8_t>(i);
        }
        // The cube's levels are 51 apart (an odd step), so no channel value is
        // half-way between two of them.
        for (int v = 0; v < 256; ++v)
            level[v] = static_cast<uint8_t>((v + 25) / 51);
    }
};

const Tables& GetTables() {
    static const Tables tables;
    return tables;
}

SysColors g_sysColors;

int Square(int v) { return v * v; }

// The cube is a regular grid, so its nearest colour is found channel by
// channel; only the one extra grey needs a distance comparison.
uint8_t Nearest(const Tables& t, int r, int g, int b) {
    const int lr = t.level[r], lg = t.level[g], lb = t.level[b];
    const uint8_t cube = t.cubeIndex[lr][lg][lb];
    if (lr < 4 || lg < 4 || lb < 4)
        return cube; // too far from 0xF5 on some channel for the grey to win
    const int dCube = Square(r - lr * 51) + Square(g - lg * 51) + Square(b - lb * 51);
    const int dExtra = Square(r - kExtraLevel) + Square(g - kExtraLevel) + Square(b - kExtraLevel);
    return dExtra < dCube ? static_cast<uint8_t>(kExtraIndex) : cube;
}

} // namespace

const SysColors& GetSysColors() { return g_sysColors; }

SysColors SetSysColors(const SysColors& colors) {
    const SysColors previous = g_sysColors;
    g_sysColors = colors;
    return previous;
}

const std::array<Rgb, kPaletteSize>& Palette217() { return GetTables().palette; }

const QList<QRgb>& PaletteColorTable() { return GetTables().colorTable; }

uint8_t NearestIndex(Rgb c) { return Nearest(GetTables(), c.r, c.g, c.b); }

QImage NewCanvas(int width, int height, Rgb fill) {
    QImage canvas(width, height, QImage::Format_RGB32);
    if (canvas.isNull())
        return canvas;
    // 96 dpi, so that fonts sized in points draw as they do on the screen.
    constexpr int kDotsPerMeter96Dpi = 3780;
    canvas.setDotsPerMeterX(kDotsPerMeter96Dpi);
    canvas.setDotsPerMeterY(kDotsPerMeter96Dpi);
    canvas.fill(ToQRgb(fill));
    return canvas;
}

QImage ToOpaque32(const QImage& image) {
    if (image.isNull() || image.format() == QImage::Format_RGB32)
        return image;
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage canvas = NewCanvas(image.width(), image.height(), {0xFF, 0xFF, 0xFF});
    if (canvas.isNull())
        return canvas;
    QPainter painter(&canvas);
    painter.drawImage(0, 0, image);
    painter.end();
    return canvas;
}

QImage KeyOutColor(const QImage& image, Rgb key) {
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb opaqueKey = ToQRgb(key);
    // QImage's size getters are calls into Qt, too dear once per pixel.
    const int width = keyed.width();
    const int height = keyed.height();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb opaque = line[x] | 0xFF000000u;
            line[x] = opaque == opaqueKey ? 0 : opaque;
        }
    }
    return keyed;
}

bool HasPalette217(const QImage& image) {
    return image.format() == QImage::Format_Indexed8 && image.colorTable() == PaletteColorTable();
}

QImage ToIndexed8(const QImage& image) {
    if (image.isNull() || HasPalette217(image))
        return image;
    const Tables& t = GetTables();
    QImage out(image.size(), QImage::Format_Indexed8);
    if (out.isNull())
        return out;
    out.setColorTable(t.colorTable);
    out.setDotsPerMeterX(image.dotsPerMeterX());
    out.setDotsPerMeterY(image.dotsPerMeterY());
    // QImage's size getters are calls into Qt, too dear once per pixel.
    const int width = image.width();
    const int height = image.height();

    if (image.format() == QImage::Format_Indexed8) {
        // Map each entry of the picture's own table once.
        uint8_t map[256] = {};
        const QList<QRgb> table = image.colorTable();
        for (int i = 0; i < table.size() && i < 256; ++i) {
            const QRgb c = qAlpha(table[i]) == 255 ? table[i] : qRgb(255, 255, 255);
            map[i] = Nearest(t, qRed(c), qGreen(c), qBlue(c));
        }
        for (int y = 0; y < height; ++y) {
            const uchar* src = image.constScanLine(y);
            uchar* dst = out.scanLine(y);
            for (int x = 0; x < width; ++x)
                dst[x] = map[src[x]];
        }
        return out;
    }

    const QImage src32 = ToOpaque32(image);
    if (src32.isNull())
        return src32;
    for (int y = 0; y < height; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(src32.constScanLine(y));
        uchar* dst = out.scanLine(y);
        QRgb last = 0xFFFFFFFF; // no masked colour equals it
        uint8_t lastIndex = 0;
        for (int x = 0; x < width; ++x) {
            const QRgb c = src[x] & 0xFFFFFF;
            if (c != last) {
                last = c;
                lastIndex = Nearest(t, qRed(c), qGreen(c), qBlue(c));
            }
            dst[x] = lastIndex;
        }
    }
    return out;
}

} // namespace gfx
