/*
 * Tests CBitmapFile and its GIF and PNG forms through a temporary folder. Loading reduces a
 * picture by a whole factor to fit the limits and maps it to the palette, while a failed load
 * throws a CReadError naming the path. Saves read back through Qt, and a failing save must leave
 * the old file untouched with no temporary file beside it, as checked by listing the folder.
 * CFailingFile stands for a writer that fails after writing part of its content.
 */
#include "foundation/BitmapFile.h"
#include "foundation/Error.h"
#include "harness/TempDir.h"
#include "platform/SystemError.h"
#include "platform/gfx/Palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

QImage Canvas(int w, int h, gfx::Rgb fill) { return gfx::NewCanvas(w, h, fill); }

std::string SavePng(const TempDir& dir, const std::string& name, const QImage& image) {
    const std::string path = dir.File(name);
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    return path;
}

// The folder's entries, to show that no temporary file is left behind.
std::vector<std::string> Entries(const TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes a few bytes, then fails like a full disk.
class CFailingFile : public CBitmapFile {
public:
    // Writing part of the content before throwing shows that a half-written file never replaces
    // the old one.
    void WriteFile(std::FILE* file) override {
        std::fputs("partial", file);
        throw CWriteError(sys::kDiskFull, GetPath(), ERR_HERE);
    }
};

} // namespace

// For 1000×400 within 60×44, factor 16 gives a width of 62, which is too wide, but 17 gives 58×23.
// With limits of 0 and 0, the size is kept.
TEST(BitmapFile, LoadReducesByAWholeFactorToThePalette) {
    TempDir dir;
    const std::string path = SavePng(dir, "wide.png", Canvas(1000, 400, {0xFF, 0, 0}));
    CBitmapFile file;
    file.Load(path, 60, 44);
    EXPECT_EQ(file.GetBitmap().size(), QSize(58, 23));
    EXPECT_TRUE(gfx::HasPalette217(file.GetBitmap()));
    EXPECT_EQ(file.GetBitmap().pixel(10, 10), qRgb(0xFF, 0, 0));
    EXPECT_EQ(file.GetPath(), path);

    // A logo keeps its own size: it is not cut to a page picture's.
    file.Load(path, 0, 0);
    EXPECT_EQ(file.GetBitmap().size(), QSize(1000, 400));
}

TEST(BitmapFile, LoadFailureNamesTheFile) {
    TempDir dir;
    // Each path fails for a different reason: it does not exist, it holds bytes that are no BMP,
    // or it is a folder.
    const std::string paths[] = {dir.File("missing.bmp"), dir.Write("bad.bmp", "BM garbage"),
                                 dir.Path().string()};
    for (const std::string& path : paths) {
        CBitmapFile file;
        try {
            file.Load(path, 60, 44);
            ADD_FAILURE() << path;
        } catch (const CReadError& e) {
            EXPECT_EQ(e.GetFileName(), path);
            EXPECT_NE(e.GetCode(), 0u) << path;
        }
        EXPECT_TRUE(file.GetBitmap().isNull());
    }
}

TEST(BitmapFile, SavesGifAndPngThatReadBack) {
    TempDir dir;
    // The picture is made indexed so the GIF save accepts it; the non-indexed GIF below is
    // refused.
    QImage picture = gfx::ToIndexed8(Canvas(60, 44, {0x33, 0x66, 0x99}));
    CGIFFile gif(picture);
    gif.Save(dir.File("t.gif"));
    CPngFile png(picture);
    png.Save(dir.File("t.png"));

    for (const char* name : {"t.gif", "t.png"}) {
        const QImage back(QString::fromStdString(dir.File(name)));
        ASSERT_EQ(back.size(), QSize(60, 44)) << name;
        // OR-ing in the alpha byte ignores how each format stores opacity.
        EXPECT_EQ(back.pixel(30, 20) | 0xFF000000u, qRgb(0x33, 0x66, 0x99)) << name;
    }
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"t.gif", "t.png"}));
}

TEST(BitmapFile, FailedSavesKeepTheOldFileAndLeaveNoTrace) {
    TempDir dir;
    const std::string path = dir.Write("old.gif", "old content");

    CFailingFile failing;
    EXPECT_THROW(failing.Save(path), CWriteError);
    CBitmapFile plain(Canvas(2, 2, {}));
    try {
        plain.Save(path);
        ADD_FAILURE() << "a plain bitmap has no file format";
    } catch (const CWriteError& e) {
        EXPECT_EQ(e.GetCode(), ERR_INTERNAL);
        EXPECT_EQ(e.GetFileName(), path);
    }
    CGIFFile notEightBit(Canvas(2, 2, {}));
    EXPECT_THROW(notEightBit.Save(path), CWriteError);

    EXPECT_EQ(ReadFileBytes(path), "old content");
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"old.gif"}));
}

// A folder that does not exist maps to kFileNotFound. Writing directly to /dev/full checks that a
// failed write or flush maps to kDiskFull.
TEST(BitmapFile, WriteErrorsCarryTheSystemCode) {
    TempDir dir;
    CGIFFile gif(gfx::ToIndexed8(Canvas(60, 44, {})));
    const std::string missing = dir.File("no/such/folder.gif");
    try {
        gif.Save(missing);
        ADD_FAILURE();
    } catch (const CWriteError& e) {
        EXPECT_EQ(e.GetCode(), sys::kFileNotFound);
        EXPECT_EQ(e.GetFileName(), missing);
    }

    // The kernel's always-full device: the write or its flush must fail.
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    try {
        gif.WriteFile(full);
        ADD_FAILURE() << "a full disk was reported as success";
    } catch (const CWriteError& e) {
        EXPECT_EQ(e.GetCode(), sys::kDiskFull);
    }
    std::fclose(full);
}
