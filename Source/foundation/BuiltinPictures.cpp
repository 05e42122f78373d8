/*
 * Draws the program's built-in pictures in code instead of loading files: status pictures,
 * document-type pictures, wireframe pages, map icons, toggles, tree icons and the map mark. Each
 * Draw function paints on a fresh canvas through Art, using fill helpers, a 5 x 7 pixel font and
 * Qt paths, and Art::Finish reduces the result to an 8-bit image. LoadBitmapResource picks the
 * drawing for an id; GetStatusBitmapId and GetMimeBitmapName turn other values into ids or names.
 */
#include "foundation/BuiltinPictures.h"

#include "platform/gfx/Palette.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// Every colour used is a palette colour, so the 8-bit reduction keeps
// them exactly; only anti-aliased edges are rounded to their neighbours.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kPaper = 0xFFF5F5F5;
constexpr QRgb kLightGrey = 0xFFCCCCCC;
constexpr QRgb kGrey = 0xFF999999;
constexpr QRgb kDarkGrey = 0xFF666666;
constexpr QRgb kCharcoal = 0xFF333333;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFCC0000;
constexpr QRgb kBrightRed = 0xFFFF0000;
constexpr QRgb kOrange = 0xFFFF6600;
constexpr QRgb kGold = 0xFFFFCC00;
constexpr QRgb kYellow = 0xFFFFFF00;
constexpr QRgb kBrown = 0xFF996600;
constexpr QRgb kNavy = 0xFF003399;
constexpr QRgb kBlue = 0xFF3366CC;
constexpr QRgb kSky = 0xFF99CCFF;
constexpr QRgb kPaleBlue = 0xFFCCCCFF;
constexpr QRgb kGreen = 0xFF339933;
constexpr QRgb kDarkGreen = 0xFF006600;
constexpr QRgb kPaleGreen = 0xFFCCFFCC;
constexpr QRgb kPaleRed = 0xFFFFCCCC;

// A 5 x 7 pixel font for the few words the pictures carry, so that they
// look the same whatever fonts the machine has.
struct Glyph {
    char ch;
    // Each byte holds one row of 5 columns.
    uint8_t rows[7]; // bit 4 is the leftmost column
};
constexpr Glyph kGlyphs[] = {
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
};
// Glyph cell size; DrawPixelText leaves one blank column between characters.
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// n glyphs plus n - 1 gaps: "HTTP" is 4 * 5 + 3 = 23 pixels wide.
int PixelTextWidth(const char* text) {
    const int n = static_cast<int>(std::strlen(text));
    return n * kGlyphWidth + (n - 1);
}

// Characters missing from kGlyphs draw nothing but still advance x by 6.
void DrawPixelText(QPainter& p, int x, int y, const char* text, QRgb color) {
    for (; *text; ++text, x += kGlyphWidth + 1) {
        for (const Glyph& g : kGlyphs) {
            if (g.ch != *text)
                continue;
            // Column col tests bit 0x10 >> col, so column 0 reads bit 4 and column 4 reads bit 0;
            // each set bit fills one pixel.
            for (int row = 0; row < kGlyphHeight; ++row)
                for (int col = 0; col < kGlyphWidth; ++col)
                    if (g.rows[row] & (0x10 >> col))
                        p.fillRect(x + col, y + row, 1, 1, QColor::fromRgb(color));
        }
    }
}

// A canvas and the painter open on it; Finish must be called before the image is used.
class Art {
public:
    // m_image is declared before m_p, so the canvas exists when the painter is opened on it.
    Art(int width, int height, gfx::Rgb background = {0xFF, 0xFF, 0xFF})
        : m_image(gfx::NewCanvas(width, height, background)), m_p(&m_image) {}
    QPainter& P() { return m_p; }
    QImage Finish() {
        // The painter is ended first so all drawing is on the image before it is converted.
        m_p.end();
        return gfx::ToIndexed8(m_image);
    }

private:
    QImage m_image;
    QPainter m_p;
};

void Fill(QPainter& p, int x, int y, int w, int h, QRgb color) {
    p.fillRect(x, y, w, h, QColor::fromRgb(color));
}

// A one-pixel frame inside the rectangle.
void Frame(QPainter& p, int x, int y, int w, int h, QRgb color) {
    // Top, bottom, left and right edges; x 2 with w 12 gives edge columns 2 and 13.
    Fill(p, x, y, w, 1, color);
    Fill(p, x, y + h - 1, w, 1, color);
    Fill(p, x, y, 1, h, color);
    Fill(p, x + w - 1, y, 1, h, color);
}

// Round caps and joins with antialiasing; the brush is cleared so shapes drawn next show only
// their outline.
void ThickPen(QPainter& p, QRgb color, double width) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor::fromRgb(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

// Turns off antialiasing and the pen, so later polygons and rectangles have hard edges and no
// outline; fillRect ignores both.
void Plain(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
}

// A portrait sheet with its top-right corner folded, in pixels x..x+w-1.
void Sheet(QPainter& p, int x, int y, int w, int h, int fold) {
    Plain(p);
    // r and b are the last pixel column and row: the shared sheet gives r 43 and b 41.
    const int r = x + w - 1, b = y + h - 1;
    p.setBrush(QColor::fromRgb(kWhite));
    p.setPen(QColor::fromRgb(kDarkGrey));
    p.drawPolygon(QPolygon(
        {QPoint(x, y), QPoint(r - fold, y), QPoint(r, y + fold), QPoint(r, b), QPoint(x, b)}));
    p.setBrush(QColor::fromRgb(kLightGrey));
    // The folded corner, a triangle from (36, 2) to (36, 9) to (43, 9) on the shared sheet.
    p.drawPolygon(QPolygon({QPoint(r - fold, y), QPoint(r - fold, y + fold), QPoint(r, y + fold)}));
    p.setPen(Qt::NoPen);
}

// Grey lines standing for text: every other row from y, `count` lines.
void TextLines(QPainter& p, int x, int y, int w, int count, QRgb color = kGrey) {
    // Lines stand 3 rows apart; every third one is two thirds long, so w 20 gives 13.
    for (int i = 0; i < count; ++i) {
        const int len = (i % 3 == 2) ? w * 2 / 3 : w;
        Fill(p, x, y + i * 3, len, 1, color);
    }
}

// The sheet used by the document and HTTP pictures.
constexpr int kSheetX = 16, kSheetY = 2, kSheetW = 28, kSheetH = 40, kFold = 7;

QImage DrawUnknown() {
    Art art(kPagePictureWidth, kPagePictureHeight);
    QPainter& p = art.P();
    // A navy question mark on a pale blue disc.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(kPaleBlue));
    p.drawEllipse(QPointF(30, 22), 18.5, 18.5);
    ThickPen(p, kNavy, 5);
    QPainterPath hook;
    hook.moveTo(22.5, 16);
    // arcTo angles are in degrees, counter-clockwise from three o'clock; the negative sweep runs
    // clockwise from the left side over the top.
    hook.arcTo(QRectF(22.5, 8, 15, 14), 180, -250);
    hook.quadTo(30, 24, 30, 28);
    p.drawPath(hook);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(kNavy));
    p.drawEllipse(QPointF(30, 35), 3, 3);
    return art.Finish();
}

QImage DrawNotFound() {
    Art art(kPagePictureWidth, kPagePictureHeight);
    QPainter& p = art.P();
    // A sheet with pale text, crossed out by two red strokes.
    Sheet(p, kSheetX, kSheetY, kSheetW, kSheetH, kFold);
    TextLines(p, kSheetX + 4, kSheetY + 11, kSheetW - 8, 9, kLightGrey);
    ThickPen(p, kRed, 5);
    p.drawLine(QPointF(19, 9), QPointF(41, 35));
    p.drawLine(QPointF(41, 9), QPointF(19, 35));
    return art.Finish();
}

QImage DrawTimeout() {
    Art art(kPagePictureWidth, kPagePictureHeight);
    QPainter& p = art.P();
    const QPointF c(30, 22);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor::fromRgb(kCharcoal), 3));
    p.setBrush(QColor::fromRgb(kWhite));
    p.drawEllipse(c, 17, 17);
    for (int i = 0; i < 12; ++i) {
        // Ticks every 30 degrees; sin for x and -cos for y measure angles clockwise from twelve,
        // since y grows downward.
        const double a = i * M_PI / 6;
        // Every third tick, the quarter hours, starts further in and is darker and thicker.
        const double r0 = (i % 3 == 0) ? 11 : 13;
        p.setPen(QPen(QColor::fromRgb(i % 3 == 0 ? kCharcoal : kGrey), i % 3 == 0 ? 2 : 1));
        p.drawLine(c + QPointF(std::sin(a) * r0, -std::cos(a) * r0),
                   c + QPointF(std::sin(a) * 14, -std::cos(a) * 14));
    }
    ThickPen(p, kBlack, 3);
    p.drawLine(c, c + QPointF(-7, -4)); // hour hand near ten
    p.drawLine(c, c + QPointF(0, -12)); // minute hand at twelve
    // A thin red second hand and centre dot drawn over the hands.
    ThickPen(p, kRed, 1.5);
    p.drawLine(c, c + QPointF(9, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(kRed));
    p.drawEllipse(c, 2, 2);
    return art.Finish();
}

QImage DrawHtmlError() {
    Art art(kPagePictureWidth, kPagePictureHeight);
    QPainter& p = art.P();
    // A flag: pole and foot in hard pixels, then the antialiased orange flag.
    Plain(p);
    Fill(p, 16, 38, 14, 3, kDarkGrey); // foot
    Fill(p, 21, 4, 3, 35, kDarkGrey);  // pole
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath flag;
    flag.moveTo(24, 6);
    flag.cubicTo(30, 2, 36, 10, 44, 6);
    flag.lineTo(44, 22);
    flag.cubicTo(36, 26, 30, 18, 24, 22);
    flag.closeSubpath();
    p.setPen(QPen(QColor::fromRgb(kRed), 1));
    p.setBrush(QColor::fromRgb(kOrange));
    p.drawPath(flag);
    return art.Finish();
}

QImage DrawAuth() {
    Art art(kPagePictureWidth, kPagePictureHeight);
    QPainter& p = art.P();
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath key;
    key.addEllipse(QPointF(19, 22), 10, 10);
    key.addRect(QRectF(27, 19, 20, 6));
    key.addRect(QRectF(38, 25, 4, 6));
    key.addRect(QRectF(44, 25, 3, 8));
    QPainterPath hole;
    hole.addEllipse(QPointF(16, 22), 3.5, 3.5);
    p.setPen(QPen(QColor::fromRgb(kBrown), 1.5));
    p.setBrush(QColor::fromRgb(kGold));
    // simplified merges the overlapping bow, shaft and teeth into one outline, so no inner edges
    // show; subtracted then punches the hole.
    p.drawPath(key.simplified().subtracted(hole));
    return art.Finish();
}

QImage DrawHttp() {
    Art art(kPagePictureWidth, kPagePictureHeight);
    QPainter& p = art.P();
    Sheet(p, kSheetX, kSheetY, kSheetW, kSheetH, kFold);
    // "HTTP" is 23 wide, so it starts at 16 + (28 - 23) / 2 = 18.
    DrawPixelText(p, kSheetX + (kSheetW - PixelTextWidth("HTTP")) / 2, kSheetY + 12, "HTTP", kRed);
    TextLines(p, kSheetX + 4, kSheetY + 24, kSheetW - 8, 5);
    return art.Finish();
}

QImage DrawNoServer() {
    Art art(kPagePictureWidth, kPagePictureHeight);
    QPainter& p = art.P();
    Plain(p);
    // A server box with four drive slots, the first with a green light, under a red no-entry sign.
    Fill(p, 21, 5, 18, 34, kDarkGrey);
    Fill(p, 22, 6, 16, 32, kGrey);
    for (int i = 0; i < 4; ++i) {
        Fill(p, 24, 9 + i * 6, 12, 3, kCharcoal);
        Fill(p, 33, 10 + i * 6, 2, 1, i == 0 ? kGreen : kLightGrey);
    }
    Fill(p, 18, 39, 24, 2, kDarkGrey);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor::fromRgb(kBrightRed), 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(30, 22), 18, 18);
    // The bar ends on the circle at 45 degrees: 30 ± 18 * 0.707 ≈ 17.3 and 42.7, 22 ± 12.7 ≈ 9.3
    // and 34.7.
    p.drawLine(QPointF(17.3, 9.3), QPointF(42.7, 34.7));
    return art.Finish();
}

// A document sheet with a coloured band at the top.
void BandedSheet(QPainter& p, QRgb band) {
    Sheet(p, kSheetX, kSheetY, kSheetW, kSheetH, kFold);
    // The band fills x 17 to 42, just inside the sheet's outline, and rows 11 to 21.
    Fill(p, kSheetX + 1, kSheetY + 9, kSheetW - 2, 11, band);
}

QImage DrawPdf() {
    Art art(kPagePictureWidth, kPagePictureHeight);
    QPainter& p = art.P();
    BandedSheet(p, kRed);
    // "PDF" is 17 wide, so it starts at 16 + (28 - 17) / 2 = 21, white on the red band.
    DrawPixelText(p, kSheetX + (kSheetW - PixelTextWidth("PDF")) / 2, kSheetY + 11, "PDF", kWhite);
    TextLines(p, kSheetX + 4, kSheetY + 24, kSheetW - 8, 5);
    return art.Finish();
}

QImage DrawWord() {
    Art art(kPagePictureWidth, kPagePictureHeight);
    QPainter& p = art.P();
    BandedSheet(p, kBlue);
    // Three white lines across the band, the last 12 pixels long.
    for (int i = 0; i < 3; ++i)
        Fill(p, kSheetX + 4, kSheetY + 12 + i * 2, i == 2 ? 12 : kSheetW - 8, 1, kWhite);
    TextLines(p, kSheetX + 4, kSheetY + 23, kSheetW - 8, 2);
    TextLines(p, kSheetX + 4, kSheetY + 31, kSheetW - 8, 2);
    return art.Finish();
}

QImage DrawSpreadsheet() {
    Art art(kPagePictureWidth, kPagePictureHeight);
    QPainter& p = art.P();
    BandedSheet(p, kGreen);
    // A 3 x 4 grid of 7 x 4 cells: 22 pixels wide and 17 high with the closing lines.
    const int x0 = kSheetX + 3, y0 = kSheetY + 22, cols = 3, rows = 4, cw = 7, rh = 4;
    Fill(p, x0, y0, cols * cw + 1, rh, kPaleGreen);
    for (int c = 0; c <= cols; ++c)
        Fill(p, x0 + c * cw, y0, 1, rows * rh + 1, kGrey);
    for (int r = 0; r <= rows; ++r)
        Fill(p, x0, y0 + r * rh, cols * cw + 1, 1, kGrey);
    for (int c = 0; c < 3; ++c)
        Fill(p, kSheetX + 5 + c * 7, kSheetY + 12 + (2 - c) * 2, 4, 6 - (2 - c) * 2, kWhite);
    return art.Finish();
}

QImage DrawPresentation() {
    Art art(kPagePictureWidth, kPagePictureHeight);
    QPainter& p = art.P();
    BandedSheet(p, kOrange);
    Fill(p, kSheetX + 4, kSheetY + 13, kSheetW - 8, 2, kWhite);
    // Bars stand on row 38, and the axis line is drawn on that row afterwards.
    const int base = kSheetY + 36;
    const int heights[] = {6, 10, 8, 13};
    for (int i = 0; i < 4; ++i)
        Fill(p, kSheetX + 5 + i * 5, base - heights[i], 3, heights[i], i == 3 ? kRed : kOrange);
    Fill(p, kSheetX + 3, base, kSheetW - 6, 1, kDarkGrey);
    return art.Finish();
}

// Wireframe pages: a browser-like frame with blocks standing for layout.
void WireframeFrame(QPainter& p) {
    Plain(p);
    // Grey border on the picture's outermost pixels and a 3-row light grey bar at the top.
    Frame(p, 0, 0, kPagePictureWidth, kPagePictureHeight, kGrey);
    Fill(p, 1, 1, kPagePictureWidth - 2, 3, kLightGrey);
}

QImage DrawWireframe(int n) {
    Art art(kPagePictureWidth, kPagePictureHeight);
    QPainter& p = art.P();
    WireframeFrame(p);
    // LoadBitmapResource passes 1 and up; any n outside 1 to 4 draws the banner-and-grid layout.
    switch (n) {
    case 1: // banner, menu, two columns of text
        Fill(p, 3, 6, 54, 7, kSky);
        for (int i = 0; i < 5; ++i)
            Fill(p, 4 + i * 11, 15, 8, 2, kBlue);
        TextLines(p, 4, 20, 24, 7, kDarkGrey);
        TextLines(p, 32, 20, 24, 7, kDarkGrey);
        break;
    case 2: // side menu and an article
        Fill(p, 3, 6, 14, 35, kLightGrey);
        for (int i = 0; i < 6; ++i)
            Fill(p, 5, 9 + i * 5, 10, 2, kBlue);
        Fill(p, 20, 7, 26, 3, kCharcoal);
        TextLines(p, 20, 13, 36, 9, kDarkGrey);
        break;
    case 3: // heading, one large picture, text below
        Fill(p, 4, 6, 30, 3, kCharcoal);
        Fill(p, 4, 11, 52, 17, kSky);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setBrush(QColor::fromRgb(kBlue));
        p.drawPolygon(QPolygon(
            {QPoint(8, 28), QPoint(20, 16), QPoint(28, 23), QPoint(35, 18), QPoint(52, 28)}));
        p.setBrush(QColor::fromRgb(kGold));
        p.drawEllipse(QPointF(46, 15), 2.5, 2.5);
        // Plain turns antialiasing off again before the text lines.
        Plain(p);
        TextLines(p, 4, 31, 52, 4, kDarkGrey);
        break;
    case 4: // three columns of teasers
        Fill(p, 3, 6, 54, 5, kSky);
        for (int c = 0; c < 3; ++c) {
            const int x = 4 + c * 18;
            Fill(p, x, 14, 16, 10, kLightGrey);
            Frame(p, x, 14, 16, 10, kGrey);
            TextLines(p, x, 27, 16, 5, kDarkGrey);
        }
        break;
    default: // banner and a grid of pictures
        Fill(p, 3, 6, 54, 9, kPaleRed);
        Fill(p, 6, 9, 22, 3, kRed);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                Fill(p, 4 + c * 13, 18 + r * 11, 11, 8, (r + c) % 2 ? kSky : kPaleBlue);
        Fill(p, 3, 39, 54, 2, kLightGrey);
        break;
    }
    return art.Finish();
}

// Two 16 x 16 icons: a magnifier over a page (open the sub-map) and an
// arrow up to the main map.
QImage DrawMapIcons16() {
    // Two icons side by side, the magnifier at x 0 to 15 and the arrow at 16 to 31.
    Art art(32, 16);
    QPainter& p = art.P();
    Plain(p);
    p.setPen(QColor::fromRgb(kDarkGrey));
    p.setBrush(QColor::fromRgb(kPaper));
    p.drawRect(1, 1, 9, 11);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor::fromRgb(kNavy), 2));
    p.setBrush(QColor::fromRgb(kSky));
    p.drawEllipse(QPointF(8.5, 8.5), 3.5, 3.5);
    ThickPen(p, kNavy, 2.5);
    p.drawLine(QPointF(11.5, 11.5), QPointF(14, 14));

    p.setPen(QPen(QColor::fromRgb(kDarkGreen), 1));
    p.setBrush(QColor::fromRgb(kGreen));
    p.drawPolygon(
        QPolygonF({QPointF(24, 1.5), QPointF(30.5, 8), QPointF(26.5, 8), QPointF(26.5, 14.5),
                   QPointF(21.5, 14.5), QPointF(21.5, 8), QPointF(17.5, 8)}));
    return art.Finish();
}

// Five 25 x 16 what's-new markers; the first stays blank (no marker).
QImage DrawMapIcons25() {
    // Five 25-pixel cells; cell n starts at x 25n, and cell 0 is left as plain white background.
    Art art(125, 16);
    QPainter& p = art.P();
    const auto badge = [&p](int x, QRgb fill, QRgb edge, QRgb text) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor::fromRgb(edge), 1));
        p.setBrush(QColor::fromRgb(fill));
        p.drawRoundedRect(QRectF(x + 1.5, 2.5, 22, 11), 3, 3);
        p.setRenderHint(QPainter::Antialiasing, false);
        // "NEW" is 17 wide, centred at x + (25 - 17) / 2 = x + 4.
        DrawPixelText(p, x + (25 - PixelTextWidth("NEW")) / 2, 5, "NEW", text);
    };
    // Badges in cells 1 and 2, with their colours swapped between them.
    badge(25, kYellow, kRed, kRed);
    badge(50, kRed, kBrown, kYellow);
    // A gold star.
    p.setRenderHint(QPainter::Antialiasing, true);
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        // Ten points from the top, alternating outer radius 7.5 and inner 3.2, centred at 87.5,
        // the middle of cell 3.
        const double a = i * M_PI / 5 - M_PI / 2;
        const double r = (i % 2) ? 3.2 : 7.5;
        star << QPointF(87.5 + r * std::cos(a), 8.5 + r * std::sin(a));
    }
    p.setPen(QPen(QColor::fromRgb(kBrown), 1));
    p.setBrush(QColor::fromRgb(kGold));
    p.drawPolygon(star);
    // An exclamation mark in an orange disc.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(kOrange));
    // The disc is centred at 112.5, the middle of cell 4.
    p.drawEllipse(QPointF(112.5, 8), 7, 7);
    p.setRenderHint(QPainter::Antialiasing, false);
    Fill(p, 111, 3, 3, 7, kYellow);
    Fill(p, 111, 11, 3, 2, kYellow);
    return art.Finish();
}

// The expand and collapse toggles of exported maps.
QImage DrawToggle(bool show) {
    Art art(16, 16);
    QPainter& p = art.P();
    Plain(p);
    Fill(p, 2, 2, 12, 12, kPaper);
    Frame(p, 2, 2, 12, 12, kDarkGrey);
    // A navy minus; show adds the vertical bar that turns it into a plus.
    Fill(p, 5, 7, 6, 2, kNavy);
    if (show)
        Fill(p, 7, 5, 2, 6, kNavy);
    return art.Finish();
}

// The tree map's printed rows: 0 page, 1 open branch near the home page,
// 2 open branch deeper down, 3 line down, 4 last child, 5 child with
// siblings below. The background is magenta, left out when drawn.
QImage DrawTreeIcons() {
    constexpr int kCell = 10;
    // Six 10-pixel cells; cell n starts at x 10n.
    Art art(6 * kCell, kCell, {0xFF, 0x00, 0xFF});
    QPainter& p = art.P();
    Plain(p);
    // Page: a sheet with two text lines.
    Frame(p, 2, 1, 6, 8, kDarkGrey);
    Fill(p, 3, 2, 4, 6, kWhite);
    Fill(p, 3, 4, 4, 1, kNavy);
    Fill(p, 3, 6, 3, 1, kNavy);
    // Open branches: a box with a minus, joined to its row on the right;
    // deeper ones also hang from the line of their parent.
    for (const int cell : {1, 2}) {
        // Column x + 4 of a cell carries the vertical line, the same column the line icons use at
        // 34, 44 and 54.
        const int x = cell * kCell;
        // Only the deeper branch gets the stub up to its parent's line.
        if (cell == 2)
            Fill(p, x + 4, 0, 1, 2, kGrey);
        Fill(p, x + 4, 7, 1, 3, kGrey);
        Frame(p, x + 1, 2, 7, 5, kDarkGrey);
        Fill(p, x + 2, 3, 5, 3, kWhite);
        Fill(p, x + 3, 4, 3, 1, kBlack);
        // Joins the box to its row on the right edge of the cell.
        Fill(p, x + 8, 4, 2, 1, kGrey);
    }
    // Lines: straight down, the last child's corner, and a tee.
    Fill(p, 34, 0, 1, kCell, kGrey);
    // The corner stops at row 4; the tee at 54 keeps going down.
    Fill(p, 44, 0, 1, 5, kGrey);
    Fill(p, 44, 4, 6, 1, kGrey);
    Fill(p, 54, 0, 1, kCell, kGrey);
    Fill(p, 54, 4, 6, 1, kGrey);
    return art.Finish();
}

// The mark of a map page: a home page above three pages, joined as a tree.
QImage DrawMapMark() {
    Art art(kPagePictureWidth, kPagePictureHeight);
    QPainter& p = art.P();
    Plain(p);
    // Connector from the home page down to a horizontal bar and one drop to each child.
    Fill(p, 29, 15, 2, 6, kDarkGrey);
    Fill(p, 9, 20, 42, 2, kDarkGrey);
    for (int x : {9, 29, 49})
        Fill(p, x, 21, 2, 5, kDarkGrey);
    // The home page, navy with a sky header, above three blue child pages.
    Fill(p, 21, 3, 18, 13, kNavy);
    Fill(p, 23, 5, 14, 3, kSky);
    TextLines(p, 23, 10, 14, 2, kWhite);
    for (int x : {2, 22, 42}) {
        Fill(p, x, 26, 16, 14, kBlue);
        Frame(p, x, 26, 16, 14, kNavy);
        TextLines(p, x + 3, 30, 10, 3, kWhite);
    }
    return art.Finish();
}

} // namespace

QImage LoadBitmapResource(unsigned id) {
    switch (id) {
    case IDB_STATUS_UNKNOWN: return DrawUnknown();
    case IDB_STATUS_NOT_FOUND: return DrawNotFound();
    case IDB_STATUS_TIMEOUT: return DrawTimeout();
    case IDB_STATUS_HTML_ERROR: return DrawHtmlError();
    case IDB_STATUS_AUTH: return DrawAuth();
    case IDB_STATUS_HTTP: return DrawHttp();
    case IDB_STATUS_NO_SERVER: return DrawNoServer();
    case IDB_DOC_PDF: return DrawPdf();
    case IDB_DOC_WORD: return DrawWord();
    case IDB_DOC_SPREADSHEET: return DrawSpreadsheet();
    case IDB_DOC_PRESENTATION: return DrawPresentation();
    case IDB_MAP_ICONS_16: return DrawMapIcons16();
    case IDB_MAP_ICONS_25: return DrawMapIcons25();
    case IDB_EXPORT_SHOW: return DrawToggle(true);
    case IDB_EXPORT_HIDE: return DrawToggle(false);
    case IDB_TREE_ICONS: return DrawTreeIcons();
    case IDB_MAP_MARK: return DrawMapMark();
    // An id with no picture gives a null QImage, which callers such as the what's-new combo check
    // with isNull.
    default:
        if (id >= IDB_WIREFRAME_1 && id <= IDB_WIREFRAME_5)
            return DrawWireframe(static_cast<int>(id - IDB_WIREFRAME_1) + 1);
        return {};
    }
}

unsigned GetStatusBitmapId(int iconNumber) {
    switch (iconNumber) {
    case 9: return IDB_STATUS_UNKNOWN;
    case 6: return IDB_STATUS_NOT_FOUND;
    case 7: return IDB_STATUS_TIMEOUT;
    case 3: return IDB_STATUS_HTML_ERROR;
    case 8: return IDB_STATUS_AUTH;
    case 0:
    case 1:
    // Numbers 0, 1 and 5 share the no-server picture.
    case 5: return IDB_STATUS_NO_SERVER;
    // Any other number, including a negative one, gives the HTTP picture.
    default: return IDB_STATUS_HTTP;
    }
}

// Only the first slash is replaced: "application/pdf" gives "application_pdf", "a/b/c" gives
// "a_b/c", and a type with no slash comes back unchanged.
std::string GetMimeBitmapName(const std::string& mimeType) {
    std::string name = mimeType;
    if (const auto slash = name.find('/'); slash != std::string::npos)
        name[slash] = '_';
    return name;
}
