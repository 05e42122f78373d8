#pragma once
// The fixed layout of a site file: a 128-byte header, the data (the root's
// reference, then the bodies), then the table of contents. Every multi-byte
// value is little-endian; tags are four-character codes (see FourCC).
#include "site/model/PersistentObj.h"

#include <cstddef>
#include <cstdint>

namespace objstream {

constexpr uint32_t kMagic = FourCC("TOBF");
constexpr uint32_t kFormat = 2;
// NUL, LF, CR, ESC: a text-mode transfer changes these bytes.
constexpr uint32_t kTransferCheck = 0x1B0D0A00;
constexpr uint32_t kByteOrderMark = 0xFEFF0000;
// The byte-order mark as a file of the other byte order reads it.
constexpr uint32_t kSwappedByteOrderMark = 0x0000FFFE;
constexpr uint32_t kAnyCreator = FourCC("****");

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kVersionTextOffset = 64;
constexpr std::size_t kVersionTextSize = 64;
constexpr std::size_t kTocEntrySize = 18;
constexpr uint32_t kNone = 0xFFFFFFFF;

// The header's fields; reserved bytes are zero.
struct FileHeader {
    uint32_t magic = 0;
    uint32_t format = 0;
    uint32_t transferCheck = 0;
    uint32_t byteOrder = 0;
    uint32_t creator = 0;
    uint32_t fileType = 0;
    uint32_t buildNumber = 0;
    uint32_t dataStart = 0;
    uint32_t dataSize = 0;
    uint32_t tocOffset = 0;
    uint32_t tocSize = 0;
    char versionText[kVersionTextSize] = {};
};

// The 128 bytes of a header, little-endian.
void EncodeHeader(const FileHeader& header, uint8_t (&bytes)[kHeaderSize]);
// The header read from 128 bytes; swapped reads the other byte order.
FileHeader DecodeHeader(const uint8_t (&bytes)[kHeaderSize], bool swapped);

// The placeholder written while a file is being written: a reader takes a
// file left like this for another application's.
FileHeader PlaceholderHeader();
// The header of a complete file, without its region fields.
FileHeader FinalHeader(uint32_t creator, uint32_t fileType);

} // namespace objstream

// A rectangle as stored: left, top, right, bottom.
struct StreamRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const StreamRect&) const = default;
};

// One entry of the table of contents. Entry 0 stands for the null pointer.
struct CTocEntry {
    uint32_t index = 0;
    uint32_t tag = objstream::kNone;
    uint32_t offset = objstream::kNone;
    uint32_t size = objstream::kNone;
    uint16_t version = 0;

    // Entry 0 is exactly {0, -1, -1, -1, 0}; any other has no -1 field and
    // a version above 0.
    bool IsValid() const;
};
