/*
 * Encodes palette images with gfx::EncodeGif and checks the output two ways: by decoding it with
 * Qt's GIF reader and comparing every pixel with the palette colour of its index, and by reading
 * the fixed byte layout and the first LZW codes directly. Rows built by DistinctPairs and Noise
 * steer the LZW coder to code-size changes, table clears and sub-block edges. Further tests cover
 * input the encoder refuses, building the same file from a separately encoded image block with
 * AssembleGif, and images whose colour table is not the palette.
 */
#include "platform/gfx/Encode.h"
#include "platform/gfx/Palette.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Comment text written into every file; its 13 characters give the length byte 0x0D that
// WritesTheFixedLayout checks.
constexpr char kTitle[] = "Zelvaro 4.0.1";

// A blank image of the given size with 8-bit indexes and the shared palette as its colour table.
QImage Indexed(int w, int h) {
    QImage image(w, h, QImage::Format_Indexed8);
    image.setColorTable(gfx::PaletteColorTable());
    return image;
}

// Fills every pixel with a palette index from a seeded generator, so each seed gives the same
// image on every run.
QImage Noise(int w, int h, unsigned seed) {
    QImage image = Indexed(w, h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.scanLine(y)[x] = static_cast<uchar>(rng() % gfx::kPaletteSize);
    return image;
}

QImage Row(const std::vector<int>& values) {
    QImage image = Indexed(static_cast<int>(values.size()), 1);
    for (size_t i = 0; i < values.size(); ++i)
        image.scanLine(0)[i] = static_cast<uchar>(values[i]);
    return image;
}

// A row in which no two neighbours repeat a pair, so that every pixel but
// the last sends one code: n pixels send n codes.
QImage DistinctPairs(int n) {
    // The first values count up from 0 until the palette runs out; after that, steps of two from 0
    // give pairs absent from the run of consecutive indexes. With codes 256 and 257 reserved, n
    // pixels add n - 1 table entries starting at 258, the last being 256 + n: 510 for 254 pixels
    // and 511 for 255.
    std::vector<int> values;
    for (int i = 0; i < n && i < gfx::kPaletteSize; ++i)
        values.push_back(i);
    for (int v = 0; static_cast<int>(values.size()) < n; v += 2)
        values.push_back(v);
    return Row(values);
}

std::vector<uint8_t> Encode(const QImage& image) {
    std::vector<uint8_t> out;
    // EXPECT rather than ASSERT, because the helper returns a value; a bad status still fails the
    // test.
    EXPECT_EQ(gfx::EncodeGif(image, kTitle, out), gfx::EncodeStatus::Ok);
    return out;
}

QImage DecodeWithQt(const std::vector<uint8_t>& gif) {
    QByteArray bytes(reinterpret_cast<const char*>(gif.data()), static_cast<qsizetype>(gif.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    return reader.read();
}

// Offset of the LZW data's first sub-block.
constexpr size_t kDataStart = 6 + 7 + 768 + 8 + 10 + 1;

// The LZW data's length and its sub-block lengths.
size_t DataLength(const std::vector<uint8_t>& gif, std::vector<int>* blocks = nullptr) {
    // kDataStart skips the 6-byte header, 7 screen bytes, the 768-byte colour table, the 8-byte
    // extension and the 11 bytes that start with 0x2C, all checked in WritesTheFixedLayout. Each
    // sub-block is a length byte followed by that many bytes, and a zero length ends the data.
    size_t at = kDataStart, total = 0;
    while (at < gif.size() && gif[at] != 0) {
        if (blocks)
            blocks->push_back(gif[at]);
        total += gif[at];
        at += 1 + gif[at];
    }
    return total;
}

// Compares each decoded pixel, with alpha forced opaque, to the palette colour of the original
// index.
void ExpectSamePixels(const QImage& original, const QImage& decoded) {
    ASSERT_FALSE(decoded.isNull());
    ASSERT_EQ(decoded.size(), original.size());
    const auto& table = gfx::PaletteColorTable();
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x)
            ASSERT_EQ(decoded.pixel(x, y) | 0xFF000000u, table[original.constScanLine(y)[x]])
                << "at " << x << "," << y;
}

} // namespace

TEST(GifEncoder, RoundTripsThroughAnIndependentDecoder) {
    QImage gradient = Indexed(60, 44);
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 60; ++x)
            gradient.scanLine(y)[x] = static_cast<uchar>((x / 6 + y / 4 * 10) % gfx::kPaletteSize);
    QImage uniform = Indexed(300, 200);
    uniform.fill(216);

    struct Case {
        const char* name;
        QImage image;
    } cases[] = {
        {"one pixel", Row({42})},
        {"page picture", gradient},
        {"long runs of one colour", uniform},
        {"noise forcing 12-bit table clears", Noise(256, 256, 7)},
        {"last code added is 510", DistinctPairs(254)},
        {"last code added is 511: end code one bit wider", DistinctPairs(255)},
        {"code size grows mid-row", DistinctPairs(256)},
        {"wide noise row", Noise(4000, 1, 3)},
    };
    for (const Case& c : cases) {
        // Names the case in any failure reported inside ExpectSamePixels.
        SCOPED_TRACE(c.name);
        ExpectSamePixels(c.image, DecodeWithQt(Encode(c.image)));
    }
}

TEST(GifEncoder, SubBlocksAreFullUpToTheLast) {
    // Grow a noise row until its data fills exactly one and just over one
    // block: both boundaries must decode.
    bool sawFull = false, sawOneOver = false;
    // Widths are tried from 200 up until one gives exactly 255 data bytes, one full sub-block, and
    // another gives 256, a full block plus a one-byte block.
    for (int w = 200; w < 400 && !(sawFull && sawOneOver); ++w) {
        const QImage image = Noise(w, 1, 11);
        const auto gif = Encode(image);
        std::vector<int> blocks;
        const size_t length = DataLength(gif, &blocks);
        // Every sub-block but the last must hold the full 255 bytes.
        for (size_t i = 0; i + 1 < blocks.size(); ++i)
            ASSERT_EQ(blocks[i], 255);
        if (length == 255 || length == 256) {
            SCOPED_TRACE(length);
            sawFull |= length == 255;
            sawOneOver |= length == 256;
            ExpectSamePixels(image, DecodeWithQt(gif));
        }
    }
    EXPECT_TRUE(sawFull);
    EXPECT_TRUE(sawOneOver);
}

TEST(GifEncoder, WritesTheFixedLayout) {
    const auto gif = Encode(Indexed(60, 44));
    ASSERT_GT(gif.size(), kDataStart + 2);
    EXPECT_EQ(std::string(gif.begin(), gif.begin() + 6), "GIF87a");
    const std::vector<uint8_t> screen(gif.begin() + 6, gif.begin() + 13);
    // Width 60 and height 44 are each written as two bytes, low byte first.
    EXPECT_EQ(screen, (std::vector<uint8_t>{60, 0, 44, 0, 0xF7, 0, 0}));
    // The palette's first colour, then zero entries 217 to 255.
    EXPECT_EQ(gif[13], 0x99);
    EXPECT_EQ(gif[14], 0x00);
    EXPECT_EQ(gif[15], 0x33);
    EXPECT_EQ(gif[13 + 216 * 3], 0xF5);
    for (size_t i = 13 + 217 * 3; i < 13 + 768; ++i)
        ASSERT_EQ(gif[i], 0) << i;
    const size_t gce = 13 + 768;
    EXPECT_EQ(std::vector<uint8_t>(gif.begin() + gce, gif.begin() + gce + 8),
              (std::vector<uint8_t>{0x21, 0xF9, 4, 0x01, 0, 0, 0xFF, 0}));
    EXPECT_EQ(std::vector<uint8_t>(gif.begin() + gce + 8, gif.begin() + gce + 19),
              (std::vector<uint8_t>{0x2C, 0, 0, 0, 0, 60, 0, 44, 0, 0, 8}));
    // The first code is the clear code 256 at 9 bits, least significant bit first.
    EXPECT_EQ(gif[kDataStart + 1], 0x00);
    // gif[kDataStart] is the first block's length; 256 in 9 bits puts 0x00 in the first data byte
    // and its top bit in bit 0 of the second.
    EXPECT_EQ(gif[kDataStart + 2] & 1, 1);

    // std::size(kTitle) counts the terminating zero, so the tail is the 3 extension bytes, the 13
    // title characters, a zero terminator and the 0x3B trailer: 14 + 4 = 18 bytes.
    const std::string tail(gif.end() - (std::size(kTitle) + 4), gif.end());
    EXPECT_EQ(tail, std::string("\x21\xFE\x0D") + kTitle + std::string("\0\x3B", 2));
    EXPECT_EQ(gif[gif.size() - tail.size() - 1], 0) << "data block terminator";
}

TEST(GifEncoder, OnePixelIsClearPixelEnd) {
    const auto gif = Encode(Row({5}));
    std::vector<int> blocks;
    // 27 bits take four bytes, and the top five bits of the last byte stay zero.
    ASSERT_EQ(DataLength(gif, &blocks), 4u); // 27 bits: clear, 5, end at 9 bits each
    const uint32_t bits = gif[kDataStart + 1] | gif[kDataStart + 2] << 8 |
                          gif[kDataStart + 3] << 16 | gif[kDataStart + 4] << 24;
    EXPECT_EQ(bits & 0x1FF, 256u);
    EXPECT_EQ((bits >> 9) & 0x1FF, 5u);
    EXPECT_EQ((bits >> 18) & 0x1FF, 257u);
    EXPECT_EQ(bits >> 27, 0u);
}

// Refused inputs: a non-indexed image, a null image, a width of 65536, and comments of 0 or 256
// bytes; 255 bytes, the most a single length byte can state, is accepted.
TEST(GifEncoder, RefusesWhatItCannotWrite) {
    std::vector<uint8_t> out;
    EXPECT_EQ(gfx::EncodeGif(QImage(4, 4, QImage::Format_RGB32), kTitle, out),
              gfx::EncodeStatus::BadImage);
    EXPECT_EQ(gfx::EncodeGif(QImage(), kTitle, out), gfx::EncodeStatus::BadImage);
    EXPECT_EQ(gfx::EncodeGif(Indexed(65536, 1), kTitle, out), gfx::EncodeStatus::BadImage);
    EXPECT_EQ(gfx::EncodeGif(Indexed(1, 1), "", out), gfx::EncodeStatus::BadComment);
    EXPECT_EQ(gfx::EncodeGif(Indexed(1, 1), std::string(256, 'x'), out),
              gfx::EncodeStatus::BadComment);
    EXPECT_EQ(gfx::EncodeGif(Indexed(1, 1), std::string(255, 'x'), out), gfx::EncodeStatus::Ok);
}

// EncodeGifImageBlock yields the image data alone, and AssembleGif wraps it with width, height and
// comment; the result must match EncodeGif byte for byte. Zero width, height 65536, an empty block
// and an empty comment are refused.
TEST(GifEncoder, AFileAssembledFromAnImageBlockIsTheFileEncodedAtOnce) {
    for (const QImage& image : {Noise(60, 44, 7), Indexed(1, 1), DistinctPairs(300)}) {
        std::vector<uint8_t> block;
        ASSERT_EQ(gfx::EncodeGifImageBlock(image, block), gfx::EncodeStatus::Ok);
        const std::string_view view(reinterpret_cast<const char*>(block.data()), block.size());
        std::vector<uint8_t> assembled;
        ASSERT_EQ(gfx::AssembleGif(image.width(), image.height(), view, kTitle, assembled),
                  gfx::EncodeStatus::Ok);
        EXPECT_EQ(assembled, Encode(image)) << image.width() << " x " << image.height();
    }
    std::vector<uint8_t> out;
    EXPECT_EQ(gfx::EncodeGifImageBlock(QImage(4, 4, QImage::Format_RGB32), out),
              gfx::EncodeStatus::BadImage);
    EXPECT_EQ(gfx::AssembleGif(0, 4, "x", kTitle, out), gfx::EncodeStatus::BadImage);
    EXPECT_EQ(gfx::AssembleGif(4, 65536, "x", kTitle, out), gfx::EncodeStatus::BadImage);
    EXPECT_EQ(gfx::AssembleGif(4, 4, "", kTitle, out), gfx::EncodeStatus::BadImage);
    EXPECT_EQ(gfx::AssembleGif(4, 4, "x", "", out), gfx::EncodeStatus::BadComment);
}

// Indexes into a colour table other than the palette are written as palette colours: exact red
// comes back unchanged, while (0, 0, 250) comes back as (0, 0, 255).
TEST(GifEncoder, ForeignColourTableIsReducedToThePalette) {
    QImage image(2, 1, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 250)});
    image.scanLine(0)[0] = 0;
    image.scanLine(0)[1] = 1;
    const QImage decoded = DecodeWithQt(Encode(image));
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.pixel(0, 0) | 0xFF000000u, qRgb(255, 0, 0));
    EXPECT_EQ(decoded.pixel(1, 0) | 0xFF000000u, qRgb(0, 0, 255));
}
