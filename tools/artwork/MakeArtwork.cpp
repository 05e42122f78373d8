// Draws the program's logo and button icon and writes them as the 8-bit
// BMP files Graphics/Logo.bmp and Graphics/Icon.bmp (committed; run again
// only to change them): make_artwork <Graphics folder>
#include "platform/gfx/Palette.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

namespace {

QColor C(QRgb rgb) { return QColor::fromRgb(rgb); }

constexpr QRgb kShellDark = 0xFF336633;
constexpr QRgb kShell = 0xFF669933;
constexpr QRgb kShellLight = 0xFF99CC66;
constexpr QRgb kSkin = 0xFFCCCC66;
constexpr QRgb kSkinEdge = 0xFF666633;
constexpr QRgb kTitle = 0xFF003366;
constexpr QRgb kSubtitle = 0xFF666666;
constexpr QRgb kNavy = 0xFF003399;
constexpr QRgb kLight = 0xFFF5F5F5;

QPolygonF Hexagon(QPointF c, double r) {
    QPolygonF hex;
    for (int i = 0; i < 6; ++i) {
        const double a = M_PI / 3 * i + M_PI / 6;
        hex << c + QPointF(r * std::cos(a), r * std::sin(a));
    }
    return hex;
}

// A turtle seen from above, its shell made of hexagonal plates: the
// program's name means turtle.
void DrawTurtle(QPainter& p, QPointF c, double s) {
    p.setPen(QPen(C(kSkinEdge), 1.2));
    p.setBrush(C(kSkin));
    p.drawEllipse(c + QPointF(0, -31 * s), 8 * s, 9 * s); // head
    for (int sx : {-1, 1})
        for (int sy : {-1, 1})
            p.drawEllipse(c + QPointF(sx * 22 * s, sy * 17 * s), 8 * s, 6 * s); // legs
    p.drawEllipse(c + QPointF(0, 29 * s), 4 * s, 6 * s);                        // tail

    p.setPen(QPen(C(kShellDark), 2 * s));
    p.setBrush(C(kShell));
    p.drawEllipse(c, 24 * s, 27 * s);
    p.setPen(QPen(C(kShellDark), 1.2 * s));
    p.setBrush(C(kShellLight));
    const double r = 7.5 * s;
    p.drawPolygon(Hexagon(c, r));
    for (int i = 0; i < 6; ++i) {
        const double a = M_PI / 3 * i;
        p.drawPolygon(Hexagon(c + QPointF(std::cos(a), std::sin(a)) * (r * std::sqrt(3.0)), r));
    }
}

QImage Logo() {
    QImage image = gfx::NewCanvas(290, 80, {0xFF, 0xFF, 0xFF});
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawTurtle(p, QPointF(40, 40), 0.9);

    QFont title("DejaVu Sans");
    title.setBold(true);
    title.setPixelSize(44);
    p.setFont(title);
    p.setPen(C(kTitle));
    p.drawText(QPointF(78, 50), "Zelvaro");
    QFont subtitle("DejaVu Sans");
    subtitle.setPixelSize(14);
    p.setFont(subtitle);
    p.setPen(C(kSubtitle));
    p.drawText(QPointF(81, 70), "site maps and site checks");
    p.end();
    return gfx::ToIndexed8(image);
}

// A small site map: one page above three linked pages.
QImage Icon() {
    QImage image = gfx::NewCanvas(40, 28, {0xFF, 0xFF, 0xFF});
    QPainter p(&image);
    p.setPen(C(kNavy));
    p.drawLine(20, 8, 20, 13);
    p.drawLine(6, 13, 34, 13);
    for (int x : {6, 20, 34})
        p.drawLine(x, 13, x, 17);
    p.setBrush(C(kLight));
    p.drawRect(14, 1, 12, 8);
    for (int x : {1, 15, 29})
        p.drawRect(x, 17, 10, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(C(kNavy));
    p.drawRect(16, 3, 9, 2);
    for (int x : {1, 15, 29})
        p.drawRect(x + 2, 19, 7, 1);
    p.end();
    return gfx::ToIndexed8(image);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_artwork <Graphics folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool ok =
        Logo().save(folder + "/Logo.bmp", "BMP") && Icon().save(folder + "/Icon.bmp", "BMP");
    return ok ? 0 : 1;
}
