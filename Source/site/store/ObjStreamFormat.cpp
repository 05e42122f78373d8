/*
 * Converts the site file's header between FileHeader and its 128 bytes, and builds the two headers
 * a writer stores. The eleven 32-bit fields lie back to back from offset 0 in the order of
 * kFields, each lowest byte first, and the version text follows at offset 64. A writer stores
 * PlaceholderHeader first and FinalHeader once the file is complete, with the region fields set by
 * the caller.
 */
#include "site/store/ObjStreamFormat.h"

#include <cstdio>
#include <cstring>

namespace objstream {

namespace {

// The 4-byte fields in file order, from offset 0.
constexpr uint32_t FileHeader::*kFields[] = {
    &FileHeader::magic,       &FileHeader::format,    &FileHeader::transferCheck,
    &FileHeader::byteOrder,   &FileHeader::creator,   &FileHeader::fileType,
    &FileHeader::buildNumber, &FileHeader::dataStart, &FileHeader::dataSize,
    &FileHeader::tocOffset,   &FileHeader::tocSize};

} // namespace

void EncodeHeader(const FileHeader& header, uint8_t (&bytes)[kHeaderSize]) {
    // Zeroing first leaves the reserved bytes from 44, where the eleventh field ends, up to the
    // version text at 64 as zero.
    std::memset(bytes, 0, kHeaderSize);
    std::size_t at = 0;
    for (auto field : kFields) {
        for (std::size_t b = 0; b < 4; ++b)
            bytes[at + b] = uint8_t(header.*field >> (8 * b));
        at += 4;
    }
    std::memcpy(bytes + kVersionTextOffset, header.versionText, kVersionTextSize);
}

FileHeader DecodeHeader(const uint8_t (&bytes)[kHeaderSize], bool swapped) {
    FileHeader header;
    std::size_t at = 0;
    for (auto field : kFields) {
        uint32_t value = 0;
        for (std::size_t b = 0; b < 4; ++b)
            value |= uint32_t(bytes[at + b]) << (swapped ? 8 * (3 - b) : 8 * b);
        header.*field = value;
        at += 4;
    }
    std::memcpy(header.versionText, bytes + kVersionTextOffset, kVersionTextSize);
    // The last byte is forced to NUL, so versionText ends as a string even when the stored 64
    // bytes hold none.
    header.versionText[kVersionTextSize - 1] = '\0';
    return header;
}

FileHeader PlaceholderHeader() {
    FileHeader header;
    // The other fields stay zero, so magic does not match kMagic.
    header.dataStart = header.dataSize = header.tocOffset = header.tocSize = kNone;
    return header;
}

FileHeader FinalHeader(uint32_t creator, uint32_t fileType) {
    FileHeader header;
    header.magic = kMagic;
    header.format = kFormat;
    header.transferCheck = kTransferCheck;
    header.byteOrder = kByteOrderMark;
    header.creator = creator;
    header.fileType = fileType;
    header.buildNumber = ZELVARO_BUILD_NUMBER;
    // snprintf cuts the text to 63 characters and a NUL.
    std::snprintf(header.versionText, sizeof header.versionText, "%s build %ld", ZELVARO_VERSION,
                  long{ZELVARO_BUILD_NUMBER});
    return header;
}

} // namespace objstream

bool CTocEntry::IsValid() const {
    using objstream::kNone;
    if (index == 0)
        return tag == kNone && offset == kNone && size == kNone && version == 0;
    return index != kNone && tag != kNone && offset != kNone && size != kNone && version != 0;
}
