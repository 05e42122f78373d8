// Draws the program's logo and button icon and writes them as the 8-bit
// BMP files Graphics/Logo.bmp and Graphics/Icon.bmp, and the tree map's row
// pictures as GIF files in Graphics/win and Graphics/mac (committed; run
// again only to change them): make_artwork <Graphics folder>
#include "platform/gfx/Encode.h"
#include "platform/gfx/Palette.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

QColor C(QRgb rgb) { return QColor::fromRgb(rgb); }

// Fixed colours for the drawings below, written as QRgb values with a full alpha byte.
constexpr QRgb kShellDark = 0xFF336633;
constexpr QRgb kShell = 0xFF669933;
constexpr QRgb kShellLight = 0xFF99CC66;
constexpr QRgb kSkin = 0xFFCCCC66;
constexpr QRgb kSkinEdge = 0xFF666633;
constexpr QRgb kTitle = 0xFF003366;
constexpr QRgb kSubtitle = 0xFF666666;
constexpr QRgb kNavy = 0xFF003399;
constexpr QRgb kLight = 0xFFF5F5F5;

// Builds a hexagon with circumradius r whose corners sit at 30, 90, ..., 330 degrees, so it has
// corners at top and bottom and upright sides on the left and right.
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
    // Plate centres lie r√3 apart, twice the inradius, so each of the six outer plates shares an
    // edge with the centre one. Their far corners reach r√3 + r ≈ 2.73r = 20.5s, inside the
    // shell's 24s half-width.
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
    // At scale 0.9 the turtle runs from y = 40 − (31 + 9)·0.9 = 4 to 40 + (29 + 6)·0.9 = 71.5,
    // inside the 80-pixel height. Its legs end at x = 67, before the text starting at 78.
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
    // No antialiasing here, so every line stays on whole pixels. The parent box spans x 14–26
    // around x = 20, and the bar's drops at 6, 20 and 34 land on the middles of the 10-wide child
    // boxes at 1, 15 and 29.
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

// The tree map's 18 x 18 row pictures: the lines joining rows, the branch
// toggles and the page. The "mac" set draws its toggles as triangles.
enum class TreePicture { Line, Last, Sibling, Open, Closed, Page };

// The join lines run down column 8 and branch right along row 9 to the edge, so neighbouring
// pictures in a row or column meet.
QImage DrawTreePicture(TreePicture kind, bool mac) {
    QImage image = gfx::NewCanvas(18, 18, {0xFF, 0xFF, 0xFF});
    QPainter p(&image);
    const QColor line = C(0xFF808080);
    const auto fill = [&p](int x, int y, int w, int h, QColor c) { p.fillRect(x, y, w, h, c); };
    switch (kind) {
    case TreePicture::Line: fill(8, 0, 1, 18, line); break;
    case TreePicture::Last:
        fill(8, 0, 1, 9, line);
        fill(8, 9, 10, 1, line);
        break;
    case TreePicture::Sibling:
        fill(8, 0, 1, 18, line);
        fill(8, 9, 10, 1, line);
        break;
    case TreePicture::Open:
    case TreePicture::Closed: {
        const bool open = kind == TreePicture::Open;
        // The mac toggles are only a triangle, pointing down when open and right when closed, with
        // no join lines. The break leaves the switch early.
        if (mac) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(C(kNavy));
            QPolygonF triangle;
            if (open)
                triangle << QPointF(4, 6) << QPointF(14, 6) << QPointF(9, 12);
            else
                triangle << QPointF(6, 4) << QPointF(12, 9) << QPointF(6, 14);
            p.drawPolygon(triangle);
            break;
        }
        fill(8, 0, 1, 18, line);
        fill(8, 9, 10, 1, line);
        // A 9 × 9 grey box over columns 4–12 and rows 5–13 is centred on the join point (8, 9). It
        // has a white inside and a minus sign along row 9, and the closed picture adds a stroke
        // down column 8 to make a plus.
        fill(4, 5, 9, 9, C(0xFF808080));
        fill(5, 6, 7, 7, Qt::white);
        fill(6, 9, 5, 1, Qt::black);
        if (!open)
            fill(8, 7, 1, 5, Qt::black);
        break;
    }
    case TreePicture::Page:
        // A page outline 10 × 14 with a grey corner square and four navy text rows at y = 7, 9, 11
        // and 13.
        fill(4, 2, 10, 14, C(0xFF404040));
        fill(5, 3, 8, 12, Qt::white);
        fill(10, 3, 3, 3, C(0xFFC0C0C0));
        for (int y = 7; y <= 13; y += 2)
            fill(6, y, 6, 1, C(kNavy));
        break;
    }
    return image;
}

bool SaveGif(const QImage& image, const QString& path) {
    std::vector<uint8_t> bytes;
    if (gfx::EncodeGif(gfx::ToIndexed8(image), "Zelvaro", bytes) != gfx::EncodeStatus::Ok)
        return false;
    // Returns false when encoding, opening, writing or closing fails; the file is closed even
    // after a short write.
    std::FILE* file = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

bool SaveTreePictures(const QString& folder) {
    const struct {
        TreePicture kind;
        const char* name;
    } pictures[] = {{TreePicture::Line, "join1.gif"},    {TreePicture::Last, "join2.gif"},
                    {TreePicture::Sibling, "join3.gif"}, {TreePicture::Open, "open.gif"},
                    {TreePicture::Closed, "closed.gif"}, {TreePicture::Page, "iedoc.gif"}};
    bool ok = true;
    for (const bool mac : {false, true})
        for (const auto& picture : pictures)
            ok = SaveGif(DrawTreePicture(picture.kind, mac),
                         folder + (mac ? "/mac/" : "/win/") + picture.name) &&
                 ok;
    return ok;
}

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_artwork <Graphics folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The && chain stops at the first failed save, so later files are then not written. The exit
    // status is 0 on success, 1 on a failed save and 2 on bad arguments.
    const bool ok = Logo().save(folder + "/Logo.bmp", "BMP") &&
                    Icon().save(folder + "/Icon.bmp", "BMP") && SaveTreePictures(folder);
    return ok ? 0 : 1;
}
