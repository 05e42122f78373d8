/*
 * Checks EncodePng by its header bytes and by a round trip through Qt's PNG decoder. An Indexed8
 * picture on the 217-colour palette keeps bit depth 8, colour type 3 and a PLTE chunk of 217
 * entries. An RGB picture becomes colour type 2 with exact colours. Transparency turns white, and
 * a null picture gives BadImage.
 */
#include "platform/gfx/Encode.h"
#include "platform/gfx/Palette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QImage Decode(const std::vector<uint8_t>& png) {
    return QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG");
}

// Reads the big-endian 32-bit value that begins each chunk, its data length.
uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// IHDR follows the 8-byte signature: length, type, width, height, depth, colour type.
constexpr size_t kBitDepth = 24, kColorType = 25, kSecondChunk = 33;

} // namespace

TEST(PngEncoder, PalettePictureKeepsItsColourTable) {
    QImage image(3, 2, QImage::Format_Indexed8);
    image.setColorTable(gfx::PaletteColorTable());
    image.fill(0);
    // Index 216 is the light grey, so pixel (2, 1) should decode as 0xF5F5F5.
    image.scanLine(1)[2] = 216;

    std::vector<uint8_t> png;
    ASSERT_EQ(gfx::EncodePng(image, png), gfx::EncodeStatus::Ok);
    // The second chunk starts at 33: 8 signature bytes, plus 4 length, 4 type, 13 data and 4 CRC
    // bytes for the header chunk. The extra 8 bytes make sure its length and type can be read.
    ASSERT_GT(png.size(), kSecondChunk + 8);
    EXPECT_EQ(png[kBitDepth], 8);
    EXPECT_EQ(png[kColorType], 3);
    EXPECT_EQ(std::string(png.begin() + kSecondChunk + 4, png.begin() + kSecondChunk + 8), "PLTE");
    // Three bytes per entry: 217 * 3 = 651.
    EXPECT_EQ(BigEndian32(png, kSecondChunk), 217u * 3);

    const QImage decoded = Decode(png);
    ASSERT_EQ(decoded.format(), QImage::Format_Indexed8);
    EXPECT_EQ(decoded.colorCount(), 217);
    // Index 0 is (0x99, 0, 0x33), the first entry of the palette.
    EXPECT_EQ(decoded.pixel(0, 0), qRgb(0x99, 0x00, 0x33));
    EXPECT_EQ(decoded.pixel(2, 1), qRgb(0xF5, 0xF5, 0xF5));
}

TEST(PngEncoder, RgbPictureKeepsRedRed) {
    QImage image = gfx::NewCanvas(4, 3, {0xFF, 0, 0});
    image.setPixel(3, 2, qRgb(0x12, 0x34, 0x56));

    std::vector<uint8_t> png;
    ASSERT_EQ(gfx::EncodePng(image, png), gfx::EncodeStatus::Ok);
    EXPECT_EQ(png[kColorType], 2);
    const QImage decoded = Decode(png);
    ASSERT_EQ(decoded.size(), QSize(4, 3));
    EXPECT_EQ(decoded.pixel(0, 0), qRgb(0xFF, 0, 0));
    EXPECT_EQ(decoded.pixel(3, 2), qRgb(0x12, 0x34, 0x56));
}

TEST(PngEncoder, TransparentPixelsBecomeWhite) {
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    std::vector<uint8_t> png;
    ASSERT_EQ(gfx::EncodePng(image, png), gfx::EncodeStatus::Ok);
    EXPECT_EQ(Decode(png).pixel(0, 0), qRgb(255, 255, 255));
}

TEST(PngEncoder, RefusesAnEmptyPicture) {
    std::vector<uint8_t> png;
    EXPECT_EQ(gfx::EncodePng(QImage(), png), gfx::EncodeStatus::BadImage);
}
