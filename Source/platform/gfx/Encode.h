#pragma once
// Picture file encoders. They encode into memory; the caller writes the
// bytes, so that every write and close failure is seen in one place.
#include <QImage>

#include <cstdint>
#include <string_view>
#include <vector>

namespace gfx {

enum class EncodeStatus {
    Ok,
    BadImage,     // not a picture the format can hold
    BadComment,   // the GIF comment must be 1 to 255 bytes
    LibraryError, // the PNG library failed
};

// A GIF87a file of an 8-bit picture: the fixed palette as global colour
// table, a graphic control block, the LZW image data and the comment.
// Only Format_Indexed8 pictures of 1 to 65535 pixels a side are accepted;
// one with another colour table is first reduced to the fixed palette.
EncodeStatus EncodeGif(const QImage& image, std::string_view comment, std::vector<uint8_t>& out);

// The same file in two steps, for pictures encoded once and written often:
// the image block (graphic control, descriptor, LZW data) of a picture that
// EncodeGif accepts, then a whole file made of that block, its picture's
// size and the comment. AssembleGif(w, h, EncodeGifImageBlock(p), c) gives
// the bytes of EncodeGif(p, c).
EncodeStatus EncodeGifImageBlock(const QImage& image, std::vector<uint8_t>& out);
EncodeStatus AssembleGif(int width, int height, std::string_view imageBlock,
                         std::string_view comment, std::vector<uint8_t>& out);

// A PNG file: 8-bit pictures as palette images with their colour table,
// everything else as 8-bit RGB.
EncodeStatus EncodePng(const QImage& image, std::vector<uint8_t>& out);

} // namespace gfx
