#include "foundation/PictureUtil.h"

#include "foundation/BitmapFile.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/PageStatus.h"
#include "platform/gfx/Palette.h"

#include <QPainter>

#include <filesystem>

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

void WriteExportIcons(const std::string& folder) {
    const auto write = [&folder](const std::string& name, unsigned bitmapId) {
        const QImage picture = LoadBitmapResource(bitmapId);
        if (picture.isNull())
            throw CResourceError(ERR_HERE);
        SaveThumbnail((std::filesystem::path(folder) / name).string(), picture);
    };
    for (int icon = 0; icon <= 9; ++icon)
        write(FormatErrIconName(icon), GetStatusBitmapId(icon));
    for (const MimeBitmapInfo& mime : g_mimeBitmaps)
        write(GetMimeBitmapName(mime.mimeType), mime.bitmapId);
    write("show", IDB_EXPORT_SHOW);
    write("hide", IDB_EXPORT_HIDE);
}
