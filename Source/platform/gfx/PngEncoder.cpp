/*
 * Encodes a picture as PNG with libpng: Indexed8 pictures keep their indices and table, and
 * anything else is laid onto white as RGB32 and written as 24-bit RGB. libpng writes through
 * WriteData into an OutBuffer, which grows by doubling and is copied into the caller's vector only
 * when WritePng succeeds. Errors come back through setjmp.
 */
#include "platform/gfx/Encode.h"
#include "platform/gfx/Palette.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace gfx {

namespace {

// Filled from libpng's callbacks, so it must not throw: a C buffer whose
// growth failure becomes a libpng error.
struct OutBuffer {
    png_bytep data = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    // Freed on every return path of EncodePng, including after a libpng error.
    ~OutBuffer() { std::free(data); }
};

void WriteData(png_structp png, png_bytep bytes, png_size_t length) {
    auto* buffer = static_cast<OutBuffer*>(png_get_io_ptr(png));
    if (buffer->size + length > buffer->capacity) {
        // Capacity starts at 4096 and doubles until the write fits: 3000 bytes held plus 2000 new
        // gives 8192.
        size_t capacity = buffer->capacity ? buffer->capacity : 4096;
        while (capacity < buffer->size + length)
            capacity *= 2;
        auto* grown = static_cast<png_bytep>(std::realloc(buffer->data, capacity));
        // png_error does not return: it jumps to WritePng's setjmp, and the old block stays in the
        // buffer for the destructor.
        if (!grown)
            png_error(png, "out of memory");
        buffer->data = grown;
        buffer->capacity = capacity;
    }
    std::memcpy(buffer->data + buffer->size, bytes, length);
    buffer->size += length;
}

// Output goes to memory, so there is nothing to flush.
void FlushData(png_structp) {}

// Everything between setjmp and a libpng error is C data, so the jump
// skips no destructor.
bool WritePng(const QImage& image, bool palette, const png_color* colors, int colorCount,
              OutBuffer& buffer) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Any libpng error after this point lands here; both structures are freed and false is
    // returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &buffer, WriteData, FlushData);
    const auto width = static_cast<png_uint_32>(image.width());
    const auto height = static_cast<png_uint_32>(image.height());
    if (palette) {
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, colors, colorCount);
    } else {
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    }
    png_write_info(png, info);
    if (!palette) {
        // 32-bit pixels in memory: blue, green, red, unused on little-endian
        // machines, unused, red, green, blue on big-endian ones.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        png_set_bgr(png);
        // The filler tells libpng that each input pixel carries a fourth byte to drop, so RGB32
        // rows are passed as they lie in memory.
        png_set_filler(png, 0, PNG_FILLER_AFTER);
#else
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
#endif
    }
    // Rows are written straight from the image's scan lines, with no copy.
    for (png_uint_32 y = 0; y < height; ++y)
        png_write_row(png, image.constScanLine(static_cast<int>(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

EncodeStatus EncodePng(const QImage& picture, std::vector<uint8_t>& out) {
    if (picture.isNull() || picture.width() > PNG_USER_WIDTH_MAX ||
        picture.height() > PNG_USER_HEIGHT_MAX)
        return EncodeStatus::BadImage;
    const bool palette = picture.format() == QImage::Format_Indexed8;
    // Palette pictures are not passed through ToIndexed8, so their table need not be the fixed
    // palette.
    const QImage image = palette ? picture : ToOpaque32(picture);
    if (image.isNull())
        return EncodeStatus::BadImage;

    png_color colors[256] = {};
    int colorCount = 0;
    if (palette) {
        QList<QRgb> table = image.colorTable();
        // An Indexed8 picture without a colour table is written with the fixed palette.
        if (table.isEmpty())
            table = PaletteColorTable();
        // At most 256 entries, the limit of an 8-bit palette.
        for (; colorCount < table.size() && colorCount < 256; ++colorCount) {
            colors[colorCount].red = static_cast<png_byte>(qRed(table[colorCount]));
            colors[colorCount].green = static_cast<png_byte>(qGreen(table[colorCount]));
            colors[colorCount].blue = static_cast<png_byte>(qBlue(table[colorCount]));
        }
    }

    OutBuffer buffer;
    if (!WritePng(image, palette, colors, colorCount, buffer))
        return EncodeStatus::LibraryError;
    // out is replaced only on success.
    out.assign(buffer.data, buffer.data + buffer.size);
    return EncodeStatus::Ok;
}

} // namespace gfx
