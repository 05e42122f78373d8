// Reads arbitrary bytes as a picture the way page pictures, logos and
// icons are read, and writes what it got as GIF and PNG.
#include "platform/gfx/Encode.h"
#include "platform/gfx/Palette.h"
#include "platform/gfx/PictureReader.h"

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The first byte chooses whether the picture is fitted to a page picture.
    const bool fit = size > 0 && (data[0] & 1);
    QImage picture;
    if (gfx::ReadPictureData(bytes, fit ? 60 : 0, fit ? 44 : 0, picture) != 0)
        return 0;
    if (picture.isNull() || (fit && (picture.width() > 60 || picture.height() > 44)))
        __builtin_trap();
    const QImage indexed = gfx::ToIndexed8(picture);
    std::vector<uint8_t> out;
    const bool gifSized = indexed.width() <= 0xFFFF && indexed.height() <= 0xFFFF;
    if (gfx::EncodeGif(indexed, "fuzz", out) !=
        (gifSized ? gfx::EncodeStatus::Ok : gfx::EncodeStatus::BadImage))
        __builtin_trap();
    const bool pngSized =
        indexed.width() <= PNG_USER_WIDTH_MAX && indexed.height() <= PNG_USER_HEIGHT_MAX;
    if (gfx::EncodePng(indexed, out) !=
        (pngSized ? gfx::EncodeStatus::Ok : gfx::EncodeStatus::BadImage))
        __builtin_trap();
    return 0;
}
