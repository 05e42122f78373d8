#pragma once
// An 8-bit picture as site files store it: a colour table and one index
// per pixel. The picture classes convert it to and from their images.
#include <cstdint>
#include <vector>

struct IndexedPicture {
    int32_t width = 0;
    int32_t height = 0;
    // 0x00RRGGBB, at most 256 entries.
    std::vector<uint32_t> colours;
    // width * height colour indexes, rows from top to bottom.
    std::vector<uint8_t> indices;

    bool IsEmpty() const { return width == 0 && height == 0; }
    bool operator==(const IndexedPicture&) const = default;
};
