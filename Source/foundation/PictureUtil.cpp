/*
 * Converts pictures to a fixed size and depth, saves thumbnails as GIF files, and writes the icons
 * exported maps use. The icon names and ids come from ExportIconPictures. WriteExportIcons looks
 * up each one's stored image block and wraps that block as a GIF without redrawing it. Every
 * failure is logged or turned into the program's error types.
 */
#include "foundation/PictureUtil.h"

#include "foundation/BitmapFile.h"
#include "foundation/Error.h"
#include "foundation/ExportIconBlocks.h"
#include "foundation/Log.h"
#include "foundation/PageStatus.h"
#include "foundation/ProductInfo.h"
#include "platform/gfx/Encode.h"
#include "platform/gfx/Palette.h"

#include <QPainter>

#include <filesystem>

// A bitmap that already has the target size and no alpha is used as it is. Any other bitmap is
// painted at the top-left of a white canvas, so transparent areas come out white and oversized
// parts are cut off. An empty size with a non-matching bitmap leaves the canvas null.
QImage ConvertBitmap(const QImage& bitmap, int bitDepth, QSize size) {
    const bool indexed = bitDepth <= 8;
    QImage canvas;
    if (bitmap.size() == size && !bitmap.hasAlphaChannel()) {
        canvas = bitmap;
    } else if (!size.isEmpty()) {
        canvas = gfx::NewCanvas(size.width(), size.height(), {0xFF, 0xFF, 0xFF});
        if (!canvas.isNull() && !bitmap.isNull()) {
            QPainter painter(&canvas);
            painter.drawImage(0, 0, bitmap);
        }
    }
    // A null result is treated as running out of memory: it is logged, then the safe out-of-memory
    // error is thrown.
    QImage converted = indexed ? gfx::ToIndexed8(canvas) : gfx::ToOpaque32(canvas);
    if (converted.isNull()) {
        g_theLog.Printf(LOG_ERROR, "ConvertBitmap failed\n");
        throw CMemFullError::GetSafeError(ERR_HERE);
    }
    return converted;
}

void SaveThumbnail(const std::string& pathWithoutExtension, const QImage& bitmap) {
    try {
        CGIFFile file(gfx::ToIndexed8(bitmap));
        file.Save(pathWithoutExtension + ".gif");
    } catch (const CError&) {
        g_theLog.Printf(LOG_ERROR, "SaveThumbnail failed\n");
        throw;
    }
}

// Order: the ten status icons 0 to 9, then one per entry of g_mimeBitmaps, then "show" and "hide".
std::vector<ExportIconPicture> ExportIconPictures() {
    std::vector<ExportIconPicture> pictures;
    for (int icon = 0; icon <= 9; ++icon)
        pictures.push_back({FormatErrIconName(icon), GetStatusBitmapId(icon)});
    for (const MimeBitmapInfo& mime : g_mimeBitmaps)
        pictures.push_back({GetMimeBitmapName(mime.mimeType), mime.bitmapId});
    pictures.push_back({"show", IDB_EXPORT_SHOW});
    pictures.push_back({"hide", IDB_EXPORT_HIDE});
    return pictures;
}

// Linear search over the stored blocks; nullptr when no block has this id.
const ExportIconBlock* FindExportIconBlock(unsigned bitmapId) {
    for (const ExportIconBlock& block : ExportIconBlocks())
        if (block.bitmapId == bitmapId)
            return &block;
    return nullptr;
}

// Every crawl writes these: from the stored image blocks, which drawing the
// pictures and encoding them again would only reproduce.
void WriteExportIcons(const std::string& folder) {
    // The product title goes into every icon as its GIF comment.
    const std::string comment = GetProductTitle();
    for (const ExportIconPicture& picture : ExportIconPictures()) {
        const ExportIconBlock* icon = FindExportIconBlock(picture.bitmapId);
        std::vector<uint8_t> bytes;
        // A missing block and a failed assembly both throw CResourceError. The loop stops there,
        // and icons already written stay in the folder.
        if (!icon || gfx::AssembleGif(icon->width, icon->height, icon->imageBlock, comment,
                                      bytes) != gfx::EncodeStatus::Ok)
            throw CResourceError(ERR_HERE);
        CEncodedFile(std::move(bytes))
            .Save((std::filesystem::path(folder) / (picture.name + ".gif")).string());
    }
}
