#pragma once
// The pictures that exported maps name, kept as GIF image blocks encoded
// once from the built-in pictures, so that a crawl writes them without
// drawing: ExportIconBlocks.cpp is made by tools/artwork's make_export_icons
// (run it again when one of these pictures is drawn differently; a test
// compares the blocks with the drawing).
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct ExportIconBlock {
    unsigned bitmapId;
    int width;
    int height;
    std::string_view imageBlock; // see gfx::EncodeGifImageBlock
};

// Every stored block, one for each picture of ExportIconPictures.
std::span<const ExportIconBlock> ExportIconBlocks();

// The block of a built-in picture, or null when none is stored for it.
const ExportIconBlock* FindExportIconBlock(unsigned bitmapId);

// The pictures WriteExportIcons writes: file name without ".gif", built-in
// picture id. The status placeholders "errIcon0" to "errIcon9", the
// document-type pictures named after their MIME type ("application_pdf") and
// the toggles "show" and "hide".
struct ExportIconPicture {
    std::string name;
    unsigned bitmapId;
};
std::vector<ExportIconPicture> ExportIconPictures();
