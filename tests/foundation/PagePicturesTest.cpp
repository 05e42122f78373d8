/*
 * Tests CPagePictures, the export icon writer and the shipped artwork. Pictures load from
 * thumbN.bmp files in a folder. A readable file replaces its own slot after being fitted to 60 ×
 * 44 with the 217-colour palette, and a missing or unreadable file leaves the built-in picture.
 * FillPagePictureCombo builds chooser entries from those pictures. WriteExportIcons writes GIFs
 * from stored blocks, and each must match a fresh encode of the same resource.
 */
#include "foundation/PagePictures.h"
#include "foundation/BitmapFile.h"
#include "foundation/BuiltinPictures.h"
#include "foundation/Error.h"
#include "foundation/ExportIconBlocks.h"
#include "foundation/PictureUtil.h"
#include "foundation/ProductInfo.h"
#include "harness/TempDir.h"
#include "platform/gfx/Encode.h"
#include "platform/gfx/Palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// An ASSERT inside a void helper returns only from the helper, so the calling test goes on after a
// failed save.
void SaveBmp(const TempDir& dir, const std::string& name, const QImage& image) {
    ASSERT_TRUE(image.save(QString::fromStdString(dir.File(name)), "BMP"));
}

// Forces alpha to opaque on both sides, so an image with an alpha channel matches an opaque image
// of the same colours.
bool SamePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) | 0xFF000000u) != (b.pixel(x, y) | 0xFF000000u))
                return false;
    return true;
}

} // namespace

TEST(PagePictures, UserFilesReplaceOnlyTheirOwnPicture) {
    TempDir dir;
    // A red canvas whose top row is magenta, the colour the list images treat as transparent.
    QImage magentaFramed = gfx::NewCanvas(60, 44, {0xFF, 0, 0});
    for (int x = 0; x < 60; ++x)
        magentaFramed.setPixel(x, 0, qRgb(0xFF, 0, 0xFF));
    SaveBmp(dir, "thumb3.bmp", magentaFramed);
    SaveBmp(dir, "thumb2.bmp", gfx::NewCanvas(100, 100, {0, 0, 0xFF}));
    // The file starts with "BM" but holds no picture, so loading fails and slot 1 keeps its
    // wireframe.
    dir.Write("thumb1.bmp", "BM not really a picture");

    CPagePictures pictures;
    pictures.LoadPagePictures(dir.Path().string());
    // Every slot, loaded or built in, comes out 60 × 44 in the palette.
    for (int i = 0; i < kPagePictureCount; ++i) {
        EXPECT_EQ(pictures.GetBitmap(i).size(), QSize(60, 44)) << i;
        EXPECT_TRUE(gfx::HasPalette217(pictures.GetBitmap(i))) << i;
    }
    // No thumb0.bmp exists, so slot 0 keeps the unknown-status picture.
    EXPECT_TRUE(SamePixels(pictures.GetBitmap(0), LoadBitmapResource(IDB_STATUS_UNKNOWN)));
    EXPECT_TRUE(SamePixels(pictures.GetBitmap(1), LoadBitmapResource(IDB_WIREFRAME_1)))
        << "unreadable file";
    // The blue 100 × 100 image is fitted rather than cropped, so its centre stays blue.
    EXPECT_EQ(pictures.GetBitmap(2).pixel(30, 20), qRgb(0, 0, 0xFF))
        << "100 x 100 fitted to 60 x 44";
    EXPECT_EQ(pictures.GetBitmap(3).pixel(30, 20), qRgb(0xFF, 0, 0));
    EXPECT_TRUE(SamePixels(pictures.GetBitmap(5), LoadBitmapResource(IDB_WIREFRAME_5)));

    // Magenta is transparent in the chooser's list only.
    EXPECT_EQ(pictures.GetBitmap(3).pixel(5, 0), qRgb(0xFF, 0, 0xFF));
    // In the list image the magenta pixel gets alpha 0 and the red one keeps 255.
    EXPECT_EQ(qAlpha(pictures.GetListImage(3).pixel(5, 0)), 0);
    EXPECT_EQ(qAlpha(pictures.GetListImage(3).pixel(5, 5)), 255);
    pictures.SetListImage(0, magentaFramed);
    EXPECT_EQ(qAlpha(pictures.GetListImage(0).pixel(5, 0)), 255)
        << "a page's own picture has no mask";

    // Indices outside the slots give a null image instead of failing.
    EXPECT_TRUE(pictures.GetBitmap(6).isNull());
    EXPECT_TRUE(pictures.GetBitmap(-1).isNull());
    // After FreePagePictures every slot is null.
    pictures.FreePagePictures();
    EXPECT_TRUE(pictures.GetBitmap(0).isNull());
}

TEST(PagePictures, TheChooserOffersThePagesOwnImageOnlyWhenItHasOne) {
    TempDir dir;
    CPagePictures pictures;
    pictures.LoadPagePictures(dir.Path().string());
    const auto labels = [](const PagePictureChoices& choices) {
        std::vector<std::string> texts;
        for (const PagePictureChoice& item : choices.items)
            texts.push_back(item.label);
        return texts;
    };
    const std::vector<std::string> wireframes = {"Wireframe 1", "Wireframe 2", "Wireframe 3",
                                                 "Wireframe 4", "Wireframe 5"};

    const PagePictureChoices none = pictures.FillPagePictureCombo(nullptr, 0);
    EXPECT_EQ(labels(none), wireframes);
    EXPECT_EQ(none.current, -1) << "the own image the page lacks is not offered";
    // Without the page's own image, item 0 is picture 1, so an item index is the picture number
    // minus one.
    EXPECT_EQ(none.items[0].picture, 1);
    // Picture 3 maps to item 2.
    EXPECT_EQ(pictures.FillPagePictureCombo(nullptr, 3).current, 2);

    const QImage own = gfx::NewCanvas(60, 44, {0, 0x80, 0});
    // The page's own image takes item 0 as picture 0 and shifts the wireframes up, so picture 5
    // becomes item 5.
    const PagePictureChoices withOwn = pictures.FillPagePictureCombo(&own, 0);
    ASSERT_EQ(withOwn.items.size(), 6u);
    EXPECT_EQ(withOwn.items[0].label, "Image of this page");
    EXPECT_EQ(withOwn.items[0].picture, 0);
    EXPECT_TRUE(SamePixels(withOwn.items[0].image, own));
    EXPECT_EQ(withOwn.current, 0);
    EXPECT_EQ(pictures.FillPagePictureCombo(&own, 5).current, 5);
}

TEST(WriteExportIcons, WritesEveryPictureExportedMapsName) {
    TempDir dir;
    WriteExportIcons(dir.Path().string());
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // Exactly these 16 files are written, with no extras.
    EXPECT_EQ(names,
              (std::vector<std::string>{
                  "application_msword.gif", "application_pdf.gif", "application_vnd.ms-excel.gif",
                  "application_vnd.ms-powerpoint.gif", "errIcon0.gif", "errIcon1.gif",
                  "errIcon2.gif", "errIcon3.gif", "errIcon4.gif", "errIcon5.gif", "errIcon6.gif",
                  "errIcon7.gif", "errIcon8.gif", "errIcon9.gif", "hide.gif", "show.gif"}));

    // Each status icon shows the placeholder the model draws for that icon number.
    const struct {
        const char* file;
        unsigned bitmap;
    } expected[] = {
        {"errIcon0.gif", IDB_STATUS_NO_SERVER}, {"errIcon1.gif", IDB_STATUS_NO_SERVER},
        {"errIcon2.gif", IDB_STATUS_HTTP},      {"errIcon3.gif", IDB_STATUS_HTML_ERROR},
        {"errIcon4.gif", IDB_STATUS_HTTP},      {"errIcon5.gif", IDB_STATUS_NO_SERVER},
        {"errIcon6.gif", IDB_STATUS_NOT_FOUND}, {"errIcon7.gif", IDB_STATUS_TIMEOUT},
        {"errIcon8.gif", IDB_STATUS_AUTH},      {"errIcon9.gif", IDB_STATUS_UNKNOWN},
        {"application_pdf.gif", IDB_DOC_PDF},   {"show.gif", IDB_EXPORT_SHOW},
    };
    // Each listed file decodes to the pixels of its resource; several icon numbers share one
    // placeholder.
    for (const auto& e : expected)
        EXPECT_TRUE(SamePixels(QImage(QString::fromStdString(dir.File(e.file))),
                               LoadBitmapResource(e.bitmap)))
            << e.file;
}

// The icons are written from stored blocks: each file must be what drawing
// its picture and encoding it now gives, or make_export_icons is due again.
TEST(WriteExportIcons, WritesWhatDrawingAndEncodingThePicturesGives) {
    TempDir dir;
    WriteExportIcons(dir.Path().string());
    // Each written file must equal, byte for byte, the GIF made by indexing its resource to 8 bits
    // and encoding it with the product title.
    const std::vector<ExportIconPicture> pictures = ExportIconPictures();
    ASSERT_EQ(pictures.size(), 16u);
    for (const ExportIconPicture& picture : pictures) {
        std::vector<uint8_t> expected;
        ASSERT_EQ(gfx::EncodeGif(gfx::ToIndexed8(LoadBitmapResource(picture.bitmapId)),
                                 GetProductTitle(), expected),
                  gfx::EncodeStatus::Ok)
            << picture.name;
        const std::string written = ReadFileBytes(dir.File(picture.name + ".gif"));
        EXPECT_EQ(written, std::string(expected.begin(), expected.end()))
            << picture.name << ": run make_export_icons Source/foundation/ExportIconBlocks.cpp";
    }
    // The tree icons resource has no stored block.
    EXPECT_EQ(FindExportIconBlock(IDB_TREE_ICONS), nullptr);
}

TEST(WriteExportIcons, AFolderThatCannotBeWrittenGivesTheWriteError) {
    TempDir dir;
    const std::string missing = (dir.Path() / "missing").string();
    // Writing into a folder that does not exist throws CWriteError naming errIcon0.gif in that
    // folder.
    try {
        WriteExportIcons(missing);
        FAIL() << "no error";
    } catch (const CWriteError& error) {
        EXPECT_EQ(error.GetFileName(), missing + "/errIcon0.gif");
    }
}

TEST(Artwork, LogoAndIconAreReadablePicturesThatFitTheirBoxes) {
    // ZELVARO_DATA_ROOT is a macro naming the program's data folder.
    const std::string graphics = std::string(ZELVARO_DATA_ROOT) + "/Graphics/";
    // The net map's logo box is four 100-pixel columns by 90, its icon box 80 by 30.
    const struct {
        const char* file;
        QSize box;
    } cases[] = {{"Logo.bmp", {400, 90}}, {"Icon.bmp", {80, 30}}};
    for (const auto& c : cases) {
        CBitmapFile file;
        file.Load(graphics + c.file);
        const QSize size = file.GetBitmap().size();
        // Each picture must load with some pixels and fit inside its box.
        EXPECT_TRUE(size.width() <= c.box.width() && size.height() <= c.box.height()) << c.file;
        EXPECT_GT(size.width() * size.height(), 0) << c.file;
    }
}
