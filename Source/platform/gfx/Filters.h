#pragma once
// Reducing, blending and masked copying of pictures onto a drawing context.
#include "platform/gfx/Dc.h"

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <vector>

namespace gfx {

// value x alpha / 255 + background x (255 - alpha) / 255, each product
// divided on its own; alpha 255 gives the value.
constexpr uint8_t BlendChannel(int value, int background, int alpha) {
    return static_cast<uint8_t>(value * alpha / 255 + background * (255 - alpha) / 255);
}
constexpr Rgb BlendColor(Rgb c, Rgb background, int alpha) {
    return {BlendChannel(c.r, background.r, alpha), BlendChannel(c.g, background.g, alpha),
            BlendChannel(c.b, background.b, alpha)};
}

// The source reduced to width x height by averaging cells of
// (source width / width) x (source height / height) pixels (whole numbers);
// the source pixels right of and below the last whole cells are left out.
// Below 255, alpha blends every colour toward the background. Needs
// 0 < width < source width and 0 < height < source height.
QImage ShrinkImage(const QImage& source, int width, int height, int alpha, Rgb background);

// The source drawn into the rectangle: reduced by ShrinkImage (blended
// toward the window colour) when the rectangle is smaller on both axes,
// else stretched smoothly. Nothing for an empty rectangle.
void ShrinkBlt(Dc& dc, const Rect& destination, const QImage& source, int alpha);

// The top-left part of the source, at most size, drawn with its top-left
// corner at `at`, leaving out pixels of the mask colour; each source pixel
// covers one logical unit.
void CopyMaskedPixels(Dc& dc, QPoint at, QSize size, const QImage& source, Rgb mask);
inline void CopyNonWhitePixels(Dc& dc, QPoint at, QSize size, const QImage& source) {
    CopyMaskedPixels(dc, at, size, source, {0xFF, 0xFF, 0xFF});
}

// The points of the line from `from` toward `to`, leaving out `to`.
std::vector<QPoint> LineDDA(QPoint from, QPoint to);

} // namespace gfx
