// Encodes the built-in pictures that every crawl writes for exported maps
// into GIF image blocks and writes them as the C++ source that keeps them
// (committed; run again when one of those pictures is drawn differently):
//   make_export_icons Source/foundation/ExportIconBlocks.cpp
#include "foundation/BuiltinPictures.h"
#include "foundation/ExportIconBlocks.h"
#include "platform/gfx/Encode.h"
#include "platform/gfx/Palette.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// Every byte as a hexadecimal escape, so that no digit after one can join it.
std::string Literal(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 24 == 0)
            text += i == 0 ? "\"" : "\"\n      \"";
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02X", bytes[i]);
        text += escape;
    }
    return text + "\"";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_export_icons <ExportIconBlocks.cpp>\n");
        return 2;
    }
    std::string source =
        "// Made by make_export_icons (tools/artwork) from the built-in pictures: do not edit.\n"
        "#include \"foundation/ExportIconBlocks.h\"\n\n"
        "using namespace std::string_view_literals;\n\n"
        "namespace {\n\n"
        "// clang-format off\n"
        "constexpr ExportIconBlock kBlocks[] = {\n";
    std::set<unsigned> done;
    for (const ExportIconPicture& picture : ExportIconPictures()) {
        if (!done.insert(picture.bitmapId).second)
            continue;
        const QImage image = gfx::ToIndexed8(LoadBitmapResource(picture.bitmapId));
        std::vector<uint8_t> block;
        if (image.isNull() || gfx::EncodeGifImageBlock(image, block) != gfx::EncodeStatus::Ok) {
            std::fprintf(stderr, "cannot encode picture %u\n", picture.bitmapId);
            return 1;
        }
        source += "    {" + std::to_string(picture.bitmapId) + ", " +
                  std::to_string(image.width()) + ", " + std::to_string(image.height()) +
                  ",\n     " + Literal(block) + "sv},\n";
    }
    source += "};\n"
              "// clang-format on\n\n"
              "} // namespace\n\n"
              "std::span<const ExportIconBlock> ExportIconBlocks() { return kBlocks; }\n";
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file)
        return 1;
    const bool written = std::fwrite(source.data(), 1, source.size(), file) == source.size();
    return std::fclose(file) == 0 && written ? 0 : 1;
}
