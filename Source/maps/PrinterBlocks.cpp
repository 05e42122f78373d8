/*
 * Reads and writes the two Windows printer blocks as little-endian fields at fixed offsets.
 * Decoding fills PrinterSettings from the DEVMODE first. A non-empty device name from DEVNAMES
 * then replaces the 32-byte DEVMODE name. Encoding writes a fresh 156-byte DEVMODE holding only
 * the fields that are set, then a DEVNAMES with driver, device and an empty port, so a decode of
 * the encoded blocks returns those fields.
 */
#include "maps/PrinterBlocks.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// DEVMODEA as the 32-bit Windows headers lay it out.
constexpr std::size_t kNameSize = 32;
constexpr std::size_t kSpecVersionAt = 32;
constexpr std::size_t kSizeAt = 36;
constexpr std::size_t kDriverExtraAt = 38;
constexpr std::size_t kFieldsAt = 40;
constexpr std::size_t kOrientationAt = 44;
constexpr std::size_t kPaperSizeAt = 46;
constexpr std::size_t kPaperLengthAt = 48;
constexpr std::size_t kPaperWidthAt = 50;
constexpr std::size_t kDefaultSourceAt = 56;
constexpr std::size_t kFormNameAt = 70;
// The size that encoding writes. Decoding accepts any size that the block holds.
constexpr std::size_t kDevModeSize = 156;
// Written into each encoded block; decoding never checks it.
constexpr uint16_t kSpecVersion = 0x0401;

// Bits of the fields word. Decoding reads a field only when its bit is set, and encoding sets the
// bit of each field it writes.
constexpr uint32_t kHasOrientation = 0x1;
constexpr uint32_t kHasPaperSize = 0x2;
constexpr uint32_t kHasPaperLength = 0x4;
constexpr uint32_t kHasPaperWidth = 0x8;
constexpr uint32_t kHasDefaultSource = 0x200;
constexpr uint32_t kHasFormName = 0x10000;
// Decoding takes any orientation other than 2 as portrait.
constexpr int kLandscape = 2;
constexpr int kPortrait = 1;

// DEVNAMES: four 16-bit words (driver, device and port offsets, flags), then
// the strings.
constexpr std::size_t kDevNamesHead = 8;
// Keeps every offset within its 16 bits.
constexpr std::size_t kMaxDevName = 255;

// Byte i gives bits 8i to 8i + 7, so bytes 0x9C 0x00 read as 156. The caller must make sure that
// at + size lies within the block.
uint32_t ReadUnsigned(const std::vector<uint8_t>& block, std::size_t at, std::size_t size) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= uint32_t(block[at + i]) << (8 * i);
    return value;
}

// Unchecked like ReadUnsigned: the caller has already sized the block.
void WriteUnsigned(std::vector<uint8_t>& block, std::size_t at, std::size_t size, uint32_t value) {
    for (std::size_t i = 0; i < size; ++i)
        block[at + i] = uint8_t(value >> (8 * i));
}

// The text at the start of block[at, end), up to its first zero byte.
std::string ReadName(const std::vector<uint8_t>& block, std::size_t at, std::size_t end) {
    // An end past the block is cut back, and a name without a zero byte runs to that end.
    end = std::min(end, block.size());
    if (at >= end)
        return {};
    const auto first = block.begin() + static_cast<std::ptrdiff_t>(at);
    const auto last = block.begin() + static_cast<std::ptrdiff_t>(end);
    return std::string(first, std::find(first, last, uint8_t(0)));
}

void DecodeDevMode(const std::vector<uint8_t>& block, PrinterSettings& settings) {
    // Too short to hold the fields word: nothing is read and the printer name stays empty.
    if (block.size() < kFieldsAt + 4)
        return;
    // The fields read lie within both the block and the size it gives itself
    // (the driver's own bytes follow and are not read).
    const std::size_t size = ReadUnsigned(block, kSizeAt, 2);
    const std::size_t extra = ReadUnsigned(block, kDriverExtraAt, 2);
    // Example: a 200-byte block that declares size 156 with 44 driver bytes passes. With 60 driver
    // bytes it fails, because 216 > 200. A declared size under 44 fails too.
    if (size < kFieldsAt + 4 || size + extra > block.size())
        return;
    const uint32_t fields = ReadUnsigned(block, kFieldsAt, 4);
    // With the check above, a field within the declared size also lies within the block.
    const auto has = [&](uint32_t flag, std::size_t at, std::size_t length) {
        return (fields & flag) != 0 && at + length <= size;
    };
    settings.printerName = ReadName(block, 0, kNameSize);
    if (has(kHasOrientation, kOrientationAt, 2))
        settings.landscape = ReadUnsigned(block, kOrientationAt, 2) == kLandscape;
    if (has(kHasPaperSize, kPaperSizeAt, 2))
        settings.paperSize = int16_t(ReadUnsigned(block, kPaperSizeAt, 2));
    if (has(kHasPaperLength, kPaperLengthAt, 2))
        settings.paperLength = std::max(0, int(int16_t(ReadUnsigned(block, kPaperLengthAt, 2))));
    if (has(kHasPaperWidth, kPaperWidthAt, 2))
        settings.paperWidth = std::max(0, int(int16_t(ReadUnsigned(block, kPaperWidthAt, 2))));
    if (has(kHasDefaultSource, kDefaultSourceAt, 2))
        settings.paperSource = int16_t(ReadUnsigned(block, kDefaultSourceAt, 2));
    // The form name stops at 32 bytes or at the declared size, whichever comes first.
    if ((fields & kHasFormName) != 0 && kFormNameAt < size)
        settings.formName = ReadName(block, kFormNameAt, std::min(kFormNameAt + kNameSize, size));
}

void DecodeDevNames(const std::vector<uint8_t>& block, PrinterSettings& settings) {
    // A block that is no longer than its header holds no strings.
    if (block.size() <= kDevNamesHead)
        return;
    const auto at = [&](std::size_t word) { return ReadUnsigned(block, word * 2, 2); };
    const std::size_t driver = at(0), device = at(1);
    // An offset into the header or past the end is ignored, and that setting stays at its default.
    if (driver >= kDevNamesHead && driver < block.size())
        settings.driver = ReadName(block, driver, block.size());
    // The device name of DEVNAMES is not cut to 32 characters as DEVMODE's is.
    if (device >= kDevNamesHead && device < block.size()) {
        std::string name = ReadName(block, device, block.size());
        if (!name.empty())
            settings.printerName = std::move(name);
    }
}

} // namespace

PrinterSettings DecodePrinterBlocks(const std::vector<uint8_t>& devMode,
                                    const std::vector<uint8_t>& devNames) {
    PrinterSettings settings;
    DecodeDevMode(devMode, settings);
    DecodeDevNames(devNames, settings);
    return settings;
}

void EncodePrinterBlocks(const PrinterSettings& settings, std::vector<uint8_t>& devMode,
                         std::vector<uint8_t>& devNames) {
    // Zero-filled, so unset fields read as 0 and the copied names keep a terminating zero.
    devMode.assign(kDevModeSize, 0);
    const auto putName = [&](std::size_t at, const std::string& name) {
        // At most 31 bytes are copied, which leaves the last byte of the 32 as the terminator.
        std::memcpy(devMode.data() + at, name.data(), std::min(name.size(), kNameSize - 1));
    };
    putName(0, settings.printerName);
    WriteUnsigned(devMode, kSpecVersionAt, 2, kSpecVersion);
    WriteUnsigned(devMode, kSizeAt, 2, kDevModeSize);
    // The orientation is always written, as portrait or landscape.
    uint32_t fields = kHasOrientation;
    WriteUnsigned(devMode, kOrientationAt, 2, settings.landscape ? kLandscape : kPortrait);
    if (settings.paperSize > 0) {
        fields |= kHasPaperSize;
        WriteUnsigned(devMode, kPaperSizeAt, 2, uint32_t(settings.paperSize));
    }
    // Width and length are written only as a pair. Each is capped at 0x7FFF so that it reads back
    // as a positive int16.
    if (settings.paperWidth > 0 && settings.paperLength > 0) {
        fields |= kHasPaperWidth | kHasPaperLength;
        WriteUnsigned(devMode, kPaperLengthAt, 2, uint32_t(std::min(settings.paperLength, 0x7FFF)));
        WriteUnsigned(devMode, kPaperWidthAt, 2, uint32_t(std::min(settings.paperWidth, 0x7FFF)));
    }
    if (settings.paperSource > 0) {
        fields |= kHasDefaultSource;
        WriteUnsigned(devMode, kDefaultSourceAt, 2, uint32_t(settings.paperSource));
    }
    if (!settings.formName.empty()) {
        fields |= kHasFormName;
        putName(kFormNameAt, settings.formName);
    }
    WriteUnsigned(devMode, kFieldsAt, 4, fields);

    // Driver, device, then an empty port, each ending in a zero byte.
    devNames.assign(kDevNamesHead, 0);
    const auto append = [&](std::size_t word, const std::string& text) {
        // Each word gets the block's current size, which is the offset of the text appended next.
        // Driver "PDF" lies at 8, the device then at 12, and with device "X" the port lies at 14.
        WriteUnsigned(devNames, word * 2, 2, uint32_t(devNames.size()));
        // With 255 bytes per text, the three texts and the 8-byte header stay far below 65536, so
        // every offset fits in its word.
        const std::string_view cut = std::string_view(text).substr(0, kMaxDevName);
        devNames.insert(devNames.end(), cut.begin(), cut.end());
        devNames.push_back(0);
    };
    append(0, settings.driver);
    append(1, settings.printerName);
    append(2, "");
}
