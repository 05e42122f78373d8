/*
 * Picture helpers for a Dc. A box-filter shrink averages whole blocks of source pixels and can
 * blend the result toward a background colour. ShrinkBlt uses it only when both sides shrink, a
 * masked copy keys one colour out before drawing, and a line walk returns the points of a line.
 */
#include "platform/gfx/Filters.h"

#include <cstdlib>

namespace gfx {

QImage ShrinkImage(const QImage& source, int width, int height, int alpha, Rgb background) {
    const QImage src = ToOpaque32(source);
    // A null picture comes back unless the target is strictly smaller on both axes.
    if (width <= 0 || height <= 0 || width >= src.width() || height >= src.height())
        return {};
    // The factors are whole numbers, and columns and rows past width*fx and height*fy are left
    // out: 10 columns shrunk to 3 gives fx 3 and drops the last column.
    const int fx = src.width() / width, fy = src.height() / height;
    const int cell = fx * fy;
    QImage out(width, height, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    std::vector<uint32_t> sums(3 * static_cast<size_t>(width));
    for (int row = 0; row < height; ++row) {
        std::fill(sums.begin(), sums.end(), 0);
        // One strip of fy source rows makes one row of the result.
        for (int y = row * fy; y < (row + 1) * fy; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            for (int col = 0; col < width; ++col) {
                uint32_t* sum = &sums[3 * static_cast<size_t>(col)];
                for (int x = col * fx; x < (col + 1) * fx; ++x) {
                    sum[0] += qRed(line[x]);
                    sum[1] += qGreen(line[x]);
                    sum[2] += qBlue(line[x]);
                }
            }
        }
        auto* outLine = reinterpret_cast<QRgb*>(out.scanLine(row));
        for (int col = 0; col < width; ++col) {
            const uint32_t* sum = &sums[3 * static_cast<size_t>(col)];
            // The averages are truncated by integer division.
            Rgb c{static_cast<uint8_t>(sum[0] / cell), static_cast<uint8_t>(sum[1] / cell),
                  static_cast<uint8_t>(sum[2] / cell)};
            if (alpha != 255)
                c = BlendColor(c, background, alpha);
            outLine[col] = ToQRgb(c);
        }
    }
    return out;
}

void ShrinkBlt(Dc& dc, const Rect& destination, const QImage& source, int alpha) {
    if (destination.IsEmpty() || source.isNull())
        return;
    // When only one side shrinks, or neither does, the picture is stretched smoothly and alpha is
    // not applied.
    if (destination.Width() < source.width() && destination.Height() < source.height()) {
        const QImage small = ShrinkImage(source, destination.Width(), destination.Height(), alpha,
                                         GetSysColors().window);
        dc.DrawImage(destination, small, small.rect(), false);
    } else {
        dc.DrawImage(destination, source, source.rect(), true);
    }
}

void CopyMaskedPixels(Dc& dc, QPoint at, QSize size, const QImage& source, Rgb mask) {
    const int w = std::min(size.width(), source.width()),
              h = std::min(size.height(), source.height());
    if (w <= 0 || h <= 0)
        return;
    const QImage masked = KeyOutColor(source.copy(0, 0, w, h), mask);
    dc.DrawImage({at.x(), at.y(), at.x() + w, at.y() + h}, masked, masked.rect(), false);
}

// Bresenham's walk: the points from 'from' up to, but not including, 'to', so equal ends give an
// empty list.
std::vector<QPoint> LineDDA(QPoint from, QPoint to) {
    std::vector<QPoint> points;
    const int dx = std::abs(to.x() - from.x()), dy = -std::abs(to.y() - from.y());
    const int sx = from.x() < to.x() ? 1 : -1, sy = from.y() < to.y() ? 1 : -1;
    int err = dx + dy;
    QPoint p = from;
    points.reserve(static_cast<size_t>(std::max(dx, -dy)));
    while (p != to) {
        points.push_back(p);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.rx() += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.ry() += sy;
        }
    }
    return points;
}

} // namespace gfx
