/*
 * Checks the 217-colour palette in three ways. First, that its first 216 entries are the six-level
 * cube in a fixed order, with the greys and black at 210 to 215 and one light grey after them.
 * Second, that NearestIndex agrees with a brute-force Euclidean search over a grid of colours and
 * around that grey. Third, that ToIndexed8 maps ARGB and foreign indexed pictures onto this
 * palette.
 */
#include "platform/gfx/Palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// The reference search takes the squared RGB distance to every entry. The strict less-than keeps
// the first of equally near entries, which is the tie rule NearestIndex is held to. The start
// value 1 << 30 exceeds the largest possible distance, 3 * 255 * 255 = 195075.
int BruteNearest(gfx::Rgb c) {
    int best = 0, bestDistance = 1 << 30;
    for (int i = 0; i < gfx::kPaletteSize; ++i) {
        const gfx::Rgb p = gfx::Palette217()[i];
        const int d =
            (c.r - p.r) * (c.r - p.r) + (c.g - p.g) * (c.g - p.g) + (c.b - p.b) * (c.b - p.b);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

TEST(Palette, HoldsTheWebCubeInItsFixedOrderAndOneGrey) {
    const auto& palette = gfx::Palette217();
    std::set<uint32_t> cube;
    for (int i = 0; i < 216; ++i) {
        const gfx::Rgb c = palette[i];
        // Every channel is a multiple of 0x33, so six levels (0, 51, ..., 255) and 216
        // combinations; a set of 216 values proves none repeats.
        ASSERT_TRUE(c.r % 0x33 == 0 && c.g % 0x33 == 0 && c.b % 0x33 == 0) << i;
        cube.insert(gfx::ToColorRef(c));
    }
    EXPECT_EQ(cube.size(), 216u);
    // The packed value has blue in the high byte and red in the low: entry 0 is (0x99, 0, 0x33),
    // as the PNG test decodes it.
    const uint32_t first[] = {0x330099, 0x6633FF, 0x3300CC, 0x3300FF, 0x9999FF};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(gfx::ToColorRef(palette[i]), first[i]) << i;
    const uint32_t last[] = {0xFFFFFF, 0xCCCCCC, 0x999999, 0x666666, 0x333333, 0x000000, 0xF5F5F5};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(gfx::ToColorRef(palette[210 + i]), last[i]) << 210 + i;
    EXPECT_EQ(gfx::PaletteColorTable().size(), gfx::kPaletteSize);
}

TEST(Palette, NearestIndexIsTheEuclideanNearest) {
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 7) {
                const gfx::Rgb c{static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                 static_cast<uint8_t>(b)};
                ASSERT_EQ(gfx::NearestIndex(c), BruteNearest(c)) << r << "," << g << "," << b;
            }
    // Near the light grey, where the one colour outside the cube competes.
    for (int v = 200; v < 256; ++v)
        for (int d = -12; d <= 12; d += 4) {
            const gfx::Rgb c{static_cast<uint8_t>(v),
                             static_cast<uint8_t>(std::clamp(v + d, 0, 255)),
                             static_cast<uint8_t>(v)};
            ASSERT_EQ(gfx::NearestIndex(c), BruteNearest(c)) << v << " " << d;
        }
    // 0xF5F5F5 matches index 216 exactly. For 0xFAFAFA, white is 3 * 5 * 5 = 75 away and 0xF5F5F5
    // is also 75 away, so the tie picks white at 210.
    EXPECT_EQ(gfx::NearestIndex({0xF5, 0xF5, 0xF5}), 216);
    EXPECT_EQ(gfx::NearestIndex({0xFA, 0xFA, 0xFA}), 210) << "a tie goes to the lower index";
}

TEST(Palette, ToIndexed8MapsEveryKindOfPicture) {
    QImage argb(3, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(255, 0, 0, 255));
    argb.setPixel(1, 0, qRgba(0, 0, 0, 0)); // transparent: taken over white
    // This pixel lies off the cube. The nearest cube colour is (0x33, 0x66, 0x99), 3, 2 and 1 away
    // on each channel.
    argb.setPixel(2, 0, qRgba(0x30, 0x68, 0x98, 255));
    const QImage fromArgb = gfx::ToIndexed8(argb);

    QImage foreign(2, 1, QImage::Format_Indexed8);
    // A foreign table is mapped by colour, not by index. Its (0xF4, 0xF6, 0xF5) is at distance 1 +
    // 1 + 0 = 2 from the light grey.
    foreign.setColorTable({qRgb(0, 0, 0), qRgb(0xF4, 0xF6, 0xF5)});
    foreign.scanLine(0)[0] = 1;
    foreign.scanLine(0)[1] = 0;
    const QImage fromForeign = gfx::ToIndexed8(foreign);

    ASSERT_TRUE(gfx::HasPalette217(fromArgb));
    ASSERT_TRUE(gfx::HasPalette217(fromForeign));
    EXPECT_EQ(fromArgb.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(fromArgb.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(fromArgb.pixel(2, 0), qRgb(0x33, 0x66, 0x99));
    EXPECT_EQ(fromForeign.pixel(0, 0), qRgb(0xF5, 0xF5, 0xF5));
    EXPECT_EQ(fromForeign.pixel(1, 0), qRgb(0, 0, 0));
    // A null picture comes back null.
    EXPECT_TRUE(gfx::ToIndexed8(QImage()).isNull());
}
