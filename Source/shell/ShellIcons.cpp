/*
 * Draws every icon at run time with QPainter, antialiased on transparent surfaces. Tree pictures
 * are 16-pixel pixmaps, the tool bar is one strip of thirteen 16-pixel cells, the Go button is a
 * single 20-pixel image, and the busy icon is a column of frames. The page sheet and the map
 * picture are shared by tree and tool pictures. The tree overlay is painted onto an already drawn
 * tree pixmap.
 */
#include "shell/ShellIcons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ShellIcons {
namespace {

// Tree pictures use the same 16-pixel cell size as the tool bar.
constexpr int kTreeCell = 16;

QPixmap Blank(int size) {
    // A new QPixmap's pixels are not initialised, so it is cleared to transparent before anything
    // is drawn.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A map: a frame holding a small page tree.
void DrawMapPicture(QPainter& p) {
    // The outlines use whatever pen the caller set: the tree passes a blue one, the tool bar its
    // dark outline.
    p.setBrush(QColor(200, 220, 250));
    // Half-pixel offsets put 1-pixel outlines on pixel centres, so they stay sharp under
    // antialiasing.
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setBrush(QColor(40, 80, 150));
    p.drawRect(QRectF(6, 4, 4, 3));
    p.drawRect(QRectF(2.5, 10, 4, 2.5));
    p.drawRect(QRectF(9.5, 10, 4, 2.5));
    p.drawLine(QPointF(8, 7), QPointF(8, 8.5));
    p.drawLine(QPointF(4.5, 8.5), QPointF(11.5, 8.5));
    p.drawLine(QPointF(4.5, 8.5), QPointF(4.5, 10));
    p.drawLine(QPointF(11.5, 8.5), QPointF(11.5, 10));
}

// A sheet of paper with a folded corner, tinted by what is known of it.
void DrawPage(QPainter& p, const QColor& fill, const QColor& mark) {
    QPainterPath sheet;
    // The top edge stops at x 10 and a diagonal reaches the right edge at y 5, which cuts the
    // corner. The two lines drawn after the sheet mark the fold.
    sheet.moveTo(3, 1.5);
    sheet.lineTo(10, 1.5);
    sheet.lineTo(13.5, 5);
    sheet.lineTo(13.5, 14.5);
    sheet.lineTo(3, 14.5);
    sheet.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(fill);
    p.drawPath(sheet);
    p.drawLine(QPointF(10, 1.5), QPointF(10, 5));
    p.drawLine(QPointF(10, 5), QPointF(13.5, 5));
    // A default QColor is invalid, so callers pass QColor() to get a bare sheet with no dot.
    if (mark.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(mark);
        p.drawEllipse(QRectF(5, 7, 6, 6));
    }
}

QPixmap DrawTreeImage(int image) {
    QPixmap pixmap = Blank(kTreeCell);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Cases follow the tree's image numbers. The numbers 4, 5 and 7, negatives and anything above
    // 8 fall to a plain white page.
    switch (image) {
    case 0: DrawPage(p, Qt::white, QColor()); break;                          // added by the crawl
    case 1: DrawPage(p, Qt::white, QColor(210, 40, 40)); break;               // a problem
    case 2: DrawPage(p, QColor(255, 244, 190), QColor(230, 150, 0)); break;   // changed
    case 6: DrawPage(p, QColor(225, 225, 225), QColor(150, 150, 150)); break; // never fetched
    case 8: DrawPage(p, Qt::white, QColor(40, 160, 60)); break;               // fine
    case 3: {                                                                 // the map itself
        p.setPen(QPen(QColor(40, 80, 150), 1));
        DrawMapPicture(p);
        break;
    }
    default: DrawPage(p, Qt::white, QColor()); break;
    }
    return pixmap;
}

// A small arrow leaving the page: it lies on another site.
void DrawOverlay(QPixmap& pixmap) {
    // Paints over the finished tree picture in its bottom-left 6-by-6 corner, so the page stays
    // visible around the mark.
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(30, 90, 200));
    p.drawRect(QRectF(0.5, 9.5, 6, 6));
    p.setPen(QPen(Qt::white, 1.2));
    p.drawLine(QPointF(2, 14), QPointF(5.2, 10.8));
    p.drawLine(QPointF(3, 10.8), QPointF(5.2, 10.8));
    p.drawLine(QPointF(5.2, 10.8), QPointF(5.2, 13));
}

QPolygonF Arrow(bool right) {
    // The polygon points left with its tip at x 2. For a right arrow each x becomes 16 - x, which
    // puts the tip at x 14 and the shaft between 2 and 8.
    QPolygonF arrow{{2, 8}, {8, 2.5}, {8, 5.5}, {14, 5.5}, {14, 10.5}, {8, 10.5}, {8, 13.5}};
    if (right)
        for (QPointF& point : arrow)
            point.setX(16 - point.x());
    return arrow;
}

void DrawToolPicture(QPainter& p, int index) {
    const QPen outline(QColor(50, 50, 50), 1);
    p.setPen(outline);
    // Cases follow the strip order given in the header. An index above 12 draws nothing and leaves
    // its cell transparent.
    switch (index) {
    case 0: // Back
    case 1: // Forward
        p.setBrush(QColor(50, 150, 60));
        p.drawPolygon(Arrow(index == 1));
        break;
    case 2: { // Stop
        QPolygonF octagon;
        for (int i = 0; i < 8; ++i) {
            // Starting at 22.5 degrees and stepping by 45 puts flat edges at the top, bottom and
            // sides. A radius of 6.8 around (8, 8) keeps the shape inside the 16-pixel cell.
            const double angle = (22.5 + 45.0 * i) * M_PI / 180.0;
            octagon << QPointF(8 + 6.8 * std::cos(angle), 8 + 6.8 * std::sin(angle));
        }
        p.setBrush(QColor(210, 40, 40));
        p.drawPolygon(octagon);
        p.setPen(QPen(Qt::white, 1.8));
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        break;
    }
    case 3: { // Refresh
        p.setPen(QPen(QColor(40, 110, 200), 2.2));
        p.setBrush(Qt::NoBrush);
        // Qt measures arc angles in sixteenths of a degree. The arc starts at 100 degrees and
        // sweeps 290, ending at 30. The 70-degree gap at the upper right is where the arrowhead
        // sits.
        p.drawArc(QRectF(3, 3, 10, 10), 100 * 16, 290 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 110, 200));
        p.drawPolygon(QPolygonF{{7, 0.5}, {11.5, 3.5}, {7, 6.5}});
        break;
    }
    case 4: // Home
        p.setBrush(QColor(230, 200, 120));
        p.drawPolygon(QPolygonF{{8, 1.5}, {15, 8}, {13, 8}, {13, 14.5}, {3, 14.5}, {3, 8}, {1, 8}});
        p.setBrush(QColor(140, 80, 40));
        p.drawRect(QRectF(6.5, 9.5, 3, 5));
        break;
    case 5: // New: a fresh page with a spark
        DrawPage(p, Qt::white, QColor());
        p.setPen(QPen(QColor(240, 170, 0), 1.6));
        p.drawLine(QPointF(12, 9), QPointF(12, 15));
        p.drawLine(QPointF(9, 12), QPointF(15, 12));
        break;
    case 6: // Check
        DrawPage(p, Qt::white, QColor());
        p.setPen(QPen(QColor(40, 160, 60), 2));
        p.drawPolyline(QPolygonF{{5, 9}, {7.5, 12}, {12, 6}});
        break;
    case 7: // Open
        p.setBrush(QColor(240, 200, 90));
        p.drawPolygon(
            QPolygonF{{1.5, 4}, {6, 4}, {7.5, 5.5}, {13.5, 5.5}, {13.5, 13.5}, {1.5, 13.5}});
        p.setBrush(QColor(250, 220, 130));
        p.drawPolygon(QPolygonF{{3.5, 8}, {15.5, 8}, {13.5, 13.5}, {1.5, 13.5}});
        break;
    case 8: // Save
        p.setBrush(QColor(60, 90, 160));
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 2.5, 7, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(5, 10, 6, 3.5));
        break;
    case 9: // Print
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        break;
    case 10: // Go Map
        DrawMapPicture(p);
        break;
    case 11: // Style: a palette
        p.setBrush(QColor(235, 215, 175));
        p.drawEllipse(QRectF(1.5, 2.5, 13, 11));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 40, 40));
        p.drawEllipse(QRectF(4, 4.5, 3, 3));
        p.setBrush(QColor(40, 110, 200));
        p.drawEllipse(QRectF(8.5, 4.5, 3, 3));
        p.setBrush(QColor(40, 160, 60));
        p.drawEllipse(QRectF(4, 9, 3, 3));
        break;
    case 12: { // Help
        p.setBrush(QColor(40, 110, 200));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        QFont font;
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, "?");
        break;
    }
    default: break;
    }
}

} // namespace

QImage ToolBarStrip() {
    // Thirteen cells, one for each of the cases 0 to 12 in DrawToolPicture.
    constexpr int kCount = 13;
    QImage strip(kToolBarCell * kCount, kToolBarCell, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < kCount; ++i) {
        // Translating by i cells lets each picture draw in its own 0 to 16 coordinates. save and
        // restore undo that shift, and any pen or brush a case left set.
        p.save();
        p.translate(i * kToolBarCell, 0);
        DrawToolPicture(p, i);
        p.restore();
    }
    return strip;
}

QImage GoImage() {
    QImage image(kGoCell, kGoCell, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 110, 40), 1));
    p.setBrush(QColor(60, 170, 70));
    // The 17-pixel circle at 1.5 leaves a margin inside the 20-pixel cell, and the white arrow on
    // it points right.
    p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF{{5, 8}, {10, 8}, {10, 5}, {15, 10}, {10, 15}, {10, 12}, {5, 12}});
    return image;
}

// A ring of dots whose bright dot moves round one step a frame.
QImage BusyStrip() {
    // Frames stack downwards: frame f occupies rows f*25 to f*25+24, and its centre is shifted by
    // the same amount.
    QImage strip(kBusyCell, kBusyCell * kBusyFrames, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    constexpr int kDots = 8;
    for (int frame = 0; frame < kBusyFrames; ++frame) {
        const QPointF centre(kBusyCell / 2.0, frame * kBusyCell + kBusyCell / 2.0);
        for (int dot = 0; dot < kDots; ++dot) {
            // Subtracting pi/2 puts dot 0 at the top. Higher dots run clockwise, since y grows
            // downwards.
            const double angle = 2 * M_PI * dot / kDots - M_PI / 2;
            // Frame 0 is the resting picture: every dot alike.
            const int distance = (frame - 1 - dot + 2 * kDots) % kDots;
            const int shade = frame == 0 ? 150 : 60 + distance * 22;
            // With shade 214 the colour is (71, 147, 255); std::min caps blue at 255 for any shade
            // above 195.
            p.setBrush(QColor(shade / 3, shade / 2 + 40, std::min(255, shade + 60)));
            p.drawEllipse(centre + QPointF(9 * std::cos(angle), 9 * std::sin(angle)), 2.2, 2.2);
        }
    }
    return strip;
}

QIcon TreeImage(int image, bool overlay) {
    QPixmap pixmap = DrawTreeImage(image);
    if (overlay)
        DrawOverlay(pixmap);
    return QIcon(pixmap);
}

} // namespace ShellIcons
