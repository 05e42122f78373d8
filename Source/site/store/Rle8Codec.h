#pragma once
// The RLE8 run-length code of 8-bit device-independent bitmaps: rows from
// the bottom up, encoded runs, absolute runs, end of line, end of bitmap and
// (read only) delta.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// pixels: width * height indexes, rows from top to bottom.
std::vector<uint8_t> EncodeRle8(int32_t width, int32_t height, std::span<const uint8_t> pixels);

// The width * height indexes (rows from top to bottom; pixels the code never
// sets are 0), or nothing when a run or a delta leaves the bitmap.
std::optional<std::vector<uint8_t>> DecodeRle8(std::span<const uint8_t> code, int32_t width,
                                               int32_t height);
