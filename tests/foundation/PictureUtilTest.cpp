/*
 * Tests ConvertBitmap and SaveThumbnail. By default ConvertBitmap copies the top-left of an image
 * onto a 60 × 44 palette canvas without scaling and leaves the rest white. Given depth 24 and a
 * size, it returns an RGB32 image of that size. SaveThumbnail writes a GIF at the path with ".gif"
 * appended.
 */
#include "foundation/PictureUtil.h"
#include "harness/TempDir.h"
#include "platform/gfx/Palette.h"

#include <gtest/gtest.h>

TEST(ConvertBitmap, CopiesTheTopLeftCornerWithoutScaling) {
    QImage large = gfx::NewCanvas(100, 50, {0, 0, 0xFF});
    large.setPixel(0, 0, qRgb(0xFF, 0, 0));
    // (59, 43) is the last pixel of a 60 × 44 result, so it survives the crop unchanged.
    large.setPixel(59, 43, qRgb(0, 0xFF, 0));
    const QImage small = gfx::NewCanvas(30, 20, {0, 0, 0});

    const QImage fromLarge = ConvertBitmap(large);
    ASSERT_EQ(fromLarge.size(), QSize(60, 44));
    EXPECT_TRUE(gfx::HasPalette217(fromLarge));
    EXPECT_EQ(fromLarge.pixel(0, 0), qRgb(0xFF, 0, 0));
    EXPECT_EQ(fromLarge.pixel(59, 43), qRgb(0, 0xFF, 0));

    const QImage fromSmall = ConvertBitmap(small);
    EXPECT_EQ(fromSmall.pixel(29, 19), qRgb(0, 0, 0));
    EXPECT_EQ(fromSmall.pixel(30, 20), qRgb(0xFF, 0xFF, 0xFF)) << "uncovered parts are white";

    const QImage deep = ConvertBitmap(large, 24, QSize(10, 10));
    EXPECT_EQ(deep.format(), QImage::Format_RGB32);
    EXPECT_EQ(deep.size(), QSize(10, 10));
}

TEST(SaveThumbnail, WritesAGifBesideThePath) {
    TempDir dir;
    SaveThumbnail(dir.File("42"), gfx::NewCanvas(60, 44, {0xCC, 0xCC, 0xCC}));
    const QImage back(QString::fromStdString(dir.File("42.gif")));
    ASSERT_EQ(back.size(), QSize(60, 44));
    // ORing in 0xFF000000 makes the check ignore alpha in the decoded GIF.
    EXPECT_EQ(back.pixel(0, 0) | 0xFF000000u, qRgb(0xCC, 0xCC, 0xCC));
}
