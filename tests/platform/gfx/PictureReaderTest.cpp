/*
 * Exercises ReadPicture and FitPictureSize. ReadPicture should read BMP, PNG, GIF, JPEG and ICO
 * files into upright RGB32 pictures, scale by a whole factor while reading and flatten
 * transparency onto white. For paths that hold no picture it should return a system error code and
 * leave the picture null. Pictures are drawn by Marked and written into a TempDir; the GIF goes
 * through the program's own encoder.
 */
#include "platform/gfx/PictureReader.h"
#include "harness/TempDir.h"
#include "platform/SystemError.h"
#include "platform/gfx/Encode.h"
#include "platform/gfx/Palette.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A picture with a red band at the top and a blue one at the bottom, on
// grey; bands of 8 rows survive JPEG.
QImage Marked(int w, int h) {
    // The bands are what reveal a flipped read: red must stay in rows 0 to 7, blue in the last
    // eight.
    QImage image = gfx::NewCanvas(w, h, {0x99, 0x99, 0x99});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < w; ++x) {
            image.setPixel(x, y, qRgb(255, 0, 0));
            image.setPixel(x, h - 1 - y, qRgb(0, 0, 255));
        }
    return image;
}

std::string Save(const TempDir& dir, const std::string& name, const QImage& image,
                 const char* format) {
    const std::string path = dir.File(name);
    EXPECT_TRUE(image.save(QString::fromStdString(path), format)) << name;
    return path;
}

} // namespace

// Both sides are divided by the smallest whole factor that fits both bounds. For 1000x400 into
// 60x44, width needs 17 and height 10, so the factor is 17, giving 58x23. 61x44 needs 2, giving
// 30x22. A zero bound on either side leaves the size as it is. For 1x1000 the factor is 23, so the
// height is 43, and the width of 0 is raised to 1.
TEST(PictureReader, FitsByTheSmallestWholeFactor) {
    struct Case {
        QSize size;
        int maxW, maxH;
        QSize expected;
    } cases[] = {
        {{1000, 400}, 60, 44, {58, 23}}, // factor 17
        {{60, 44}, 60, 44, {60, 44}},      {{61, 44}, 60, 44, {30, 22}},
        {{10, 10}, 60, 44, {10, 10}}, // never enlarged
        {{1000, 400}, 0, 44, {1000, 400}}, {{1000, 400}, 60, 0, {1000, 400}},
        {{1, 1000}, 60, 44, {1, 43}}, // the slim side keeps one pixel
    };
    for (const Case& c : cases)
        EXPECT_EQ(gfx::FitPictureSize(c.size, c.maxW, c.maxH), c.expected)
            << c.size.width() << "x" << c.size.height();
}

TEST(PictureReader, ReadsCommonFormatsUprightOnWhite) {
    TempDir dir;
    std::vector<uint8_t> gif; // Qt writes no GIF
    ASSERT_EQ(gfx::EncodeGif(gfx::ToIndexed8(Marked(40, 32)), "test", gif), gfx::EncodeStatus::Ok);
    // The file name ends in upper-case GIF so that the loop's dir.File(name) finds it.
    dir.Write("p.GIF", std::string(gif.begin(), gif.end()));
    const char* formats[] = {"BMP", "PNG", "GIF", "JPEG", "ICO"};
    for (const char* format : formats) {
        SCOPED_TRACE(format);
        const std::string name = std::string("p.") + format;
        const std::string path =
            std::string(format) == "GIF" ? dir.File(name) : Save(dir, name, Marked(40, 32), format);
        QImage out;
        // Zero is success; bounds of 0 and 0 mean no scaling.
        ASSERT_EQ(gfx::ReadPicture(path, 0, 0, out), 0u);
        ASSERT_EQ(out.size(), QSize(40, 32));
        EXPECT_EQ(out.format(), QImage::Format_RGB32);
        // Upright: no row flip after loading (JPEG colours are approximate).
        EXPECT_GT(qRed(out.pixel(20, 3)), 200);
        // Row 28 is in the bottom band (rows 24 to 31). Blue there and little red rule out an
        // upside-down read.
        EXPECT_GT(qBlue(out.pixel(20, 28)), 200);
        EXPECT_LT(qRed(out.pixel(20, 28)), 60);
    }
}

TEST(PictureReader, ScalesWhileReadingAndFlattensTransparency) {
    TempDir dir;
    const std::string large = Save(dir, "large.png", Marked(1000, 400), "PNG");
    QImage out;
    ASSERT_EQ(gfx::ReadPicture(large, 60, 44, out), 0u);
    // This matches the 1000x400 case of the fitting table, factor 17.
    EXPECT_EQ(out.size(), QSize(58, 23));

    QImage clear(8, 8, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const std::string transparent = Save(dir, "clear.png", clear, "PNG");
    ASSERT_EQ(gfx::ReadPicture(transparent, 0, 0, out), 0u);
    // A fully transparent PNG reads as white.
    EXPECT_EQ(out.pixel(4, 4), qRgb(255, 255, 255));
}

TEST(PictureReader, ReportsWhatIsNoPicture) {
    TempDir dir;
    ::mkfifo(dir.File("pipe").c_str(), 0600);
    struct Case {
        const char* name;
        std::string path;
        uint32_t code;
    } cases[] = {
        {"missing", dir.File("missing.bmp"), sys::kFileNotFound},
        {"folder", dir.Path().string(), sys::kDirectory},
        {"pipe", dir.File("pipe"), sys::kInvalidParameter},
        {"empty", dir.Write("empty.bmp", ""), sys::kInvalidData},
        {"text", dir.Write("text.png", "not a picture at all"), sys::kInvalidData},
        {"metafile",
         dir.Write("logo.wmf", std::string("\xD7\xCD\xC6\x9A\0\0", 6) + std::string(40, '\0')),
         sys::kInvalidData},
        {"truncated png", dir.Write("cut.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16)),
         sys::kInvalidData},
    };
    for (const Case& c : cases) {
        QImage out;
        // Whatever the error, out must stay null.
        EXPECT_EQ(gfx::ReadPicture(c.path, 60, 44, out), c.code) << c.name;
        EXPECT_TRUE(out.isNull()) << c.name;
    }
}
