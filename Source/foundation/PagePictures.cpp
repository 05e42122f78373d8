/*
 * Keeps each of the six page pictures in two forms: the 8-bit bitmap that the maps draw and a list
 * image, with the mask colour keyed out, for the chooser. LoadPagePictures walks
 * g_pagePictureTable up to its -1 row and prefers a readable thumb<n>.bmp in the graphics folder
 * over the built-in bitmap resource. The getters return one shared null image for numbers out of
 * range. FillPagePictureCombo builds a chooser from the same table, first putting a page's own
 * image into slot 0 when there is one.
 */
#include "foundation/PagePictures.h"

#include "foundation/BitmapFile.h"
#include "foundation/BuiltinPictures.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/StringTable.h"
#include "platform/gfx/Palette.h"

#include <filesystem>

CGlobal<CPagePictures> g_pagePictures;

// Each row's picture number indexes the two arrays without a range check in LoadPagePictures, so
// it must stay within 0 to kPagePictureCount - 1; the -1 row ends every walk.
const PagePictureInfo g_pagePictureTable[] = {
    {0, 50014, IDB_STATUS_UNKNOWN},
    {1, 50015, IDB_WIREFRAME_1},
    {2, 50016, IDB_WIREFRAME_1 + 1},
    {3, 50017, IDB_WIREFRAME_1 + 2},
    {4, 50018, IDB_WIREFRAME_1 + 3},
    {5, 50019, IDB_WIREFRAME_5},
    {-1, 0, 0},
};

namespace {

constexpr gfx::Rgb kMaskColor{0xFF, 0x00, 0xFF};

// A user's picture, or null when there is none that can be read.
QImage LoadOverride(const std::filesystem::path& path) {
    std::error_code ec;
    // A missing or non-regular file falls back to the built-in picture without a log entry; only a
    // file that cannot be read as a picture is logged.
    if (!std::filesystem::is_regular_file(path, ec))
        return {};
    try {
        CBitmapFile file;
        file.Load(path.string());
        QImage picture = file.GetBitmap();
        // Another size would not fit the map cells laid out for 60 x 44.
        if (picture.size() != QSize(kPagePictureWidth, kPagePictureHeight))
            picture =
                gfx::ToIndexed8(picture.scaled(kPagePictureWidth, kPagePictureHeight,
                                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        return picture;
    } catch (const CError&) {
        g_theLog.Printf(LOG_ERROR, "LoadPagePictures: %s is no picture, the built-in one is used\n",
                        path.string().c_str());
        return {};
    }
}

// A function-local static, so the references the getters return stay valid for the program's life.
const QImage& NoImage() {
    static const QImage none;
    return none;
}

} // namespace

void CPagePictures::LoadPagePictures(const std::string& graphicsFolder) {
    for (const PagePictureInfo* row = g_pagePictureTable; row->picture >= 0; ++row) {
        const auto file = std::filesystem::path(graphicsFolder) /
                          ("thumb" + std::to_string(row->picture) + ".bmp");
        QImage picture = LoadOverride(file);
        if (picture.isNull())
            picture = LoadBitmapResource(row->bitmapId);
        if (picture.isNull())
            throw CResourceError(ERR_HERE);
        // The list image is derived before the picture is moved into m_bitmaps, which leaves
        // picture empty.
        m_listImages[row->picture] = gfx::KeyOutColor(picture, kMaskColor);
        m_bitmaps[row->picture] = std::move(picture);
    }
}

void CPagePictures::FreePagePictures() {
    m_bitmaps = {};
    m_listImages = {};
}

const QImage& CPagePictures::GetBitmap(int picture) const {
    return picture >= 0 && picture < kPagePictureCount ? m_bitmaps[picture] : NoImage();
}

const QImage& CPagePictures::GetListImage(int picture) const {
    return picture >= 0 && picture < kPagePictureCount ? m_listImages[picture] : NoImage();
}

void CPagePictures::SetListImage(int picture, const QImage& image) {
    if (picture >= 0 && picture < kPagePictureCount)
        m_listImages[picture] = image.convertToFormat(QImage::Format_ARGB32);
}

PagePictureChoices CPagePictures::FillPagePictureCombo(const QImage* pageBitmap, int selected) {
    const bool own = pageBitmap && !pageBitmap->isNull();
    if (own)
        SetListImage(0, *pageBitmap);
    PagePictureChoices choices;
    // Without an image of its own the walk starts at row 1, so entries shift by one: picture 3
    // lands at index 2. That is why current records the position rather than the picture number;
    // selected 0 then matches no entry and current stays -1.
    for (const PagePictureInfo* row = g_pagePictureTable + (own ? 0 : 1); row->picture >= 0;
         ++row) {
        if (row->picture == selected)
            choices.current = int(choices.items.size());
        choices.items.push_back(
            {GetListImage(row->picture), LoadStringResource(row->nameId), row->picture});
    }
    return choices;
}
