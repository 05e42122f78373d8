#include "site/store/Rle8Codec.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(Rle8CodecTest, EncodingIsTheDeviceIndependentRunCode) {
    struct Case {
        const char* what;
        int32_t width, height;
        Bytes pixels; // rows from the top
        Bytes code;   // rows from the bottom
    };
    const Case cases[] = {
        {"one run", 4, 1, {5, 5, 5, 5}, {4, 5, 0, 1}},
        {"literal of three, padded", 3, 1, {1, 2, 3}, {0, 3, 1, 2, 3, 0, 0, 1}},
        {"literal of four", 4, 1, {1, 2, 3, 4}, {0, 4, 1, 2, 3, 4, 0, 1}},
        {"two singles stay runs", 2, 1, {1, 2}, {1, 1, 1, 2, 0, 1}},
        {"run then literal", 6, 1, {5, 5, 5, 1, 2, 3}, {3, 5, 0, 3, 1, 2, 3, 0, 0, 1}},
        {"bottom row first", 1, 2, {1, 2}, {1, 2, 0, 0, 1, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeRle8(c.width, c.height, c.pixels), c.code) << c.what;
        EXPECT_EQ(DecodeRle8(c.code, c.width, c.height), c.pixels) << c.what;
    }
}

TEST(Rle8CodecTest, LongRowsRoundTrip) {
    // Runs and literals longer than one code allows, of odd and even length.
    Bytes pixels;
    for (int i = 0; i < 600; ++i)
        pixels.push_back(7);
    for (int i = 0; i < 555; ++i)
        pixels.push_back(uint8_t(i * 13));
    for (int i = 0; i < 45; ++i)
        pixels.push_back(uint8_t(i / 2));
    const int32_t width = 400, height = 3;
    EXPECT_EQ(DecodeRle8(EncodeRle8(width, height, pixels), width, height), pixels);
}

TEST(Rle8CodecTest, DecodingAcceptsDeltaAndUnsetPixelsAreZero) {
    // 4 x 2: bottom row "1 _ _ 2" through a delta, top row left unset by
    // an early end of bitmap.
    const Bytes code = {1, 1, 0, 2, 2, 0, 1, 2, 0, 1};
    EXPECT_EQ(DecodeRle8(code, 4, 2), (Bytes{0, 0, 0, 0, 1, 0, 0, 2}));
    // Code that stops without an end of bitmap ends the picture too.
    EXPECT_EQ(DecodeRle8(Bytes{2, 9}, 2, 1), (Bytes{9, 9}));
}

TEST(Rle8CodecTest, CodeLeavingTheBitmapIsRefused) {
    const struct {
        const char* what;
        int32_t width;
        Bytes code;
    } cases[] = {
        {"run past the row", 2, {3, 1}},
        {"literal past the row", 2, {0, 3, 1, 2, 3, 0}},
        {"literal past the code", 4, {0, 4, 1, 2}},
        {"run above the top row", 2, {0, 0, 0, 0, 1, 1}},
        {"delta past the right edge", 2, {0, 2, 3, 0}},
        {"delta above the top", 2, {0, 2, 0, 2}},
        {"delta cut short", 2, {0, 2, 1}},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(DecodeRle8(c.code, c.width, 1)) << c.what;
}

} // namespace
