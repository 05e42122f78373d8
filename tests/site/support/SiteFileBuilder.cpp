/*
 * StreamBody records typed items, and SiteFileBuilder keeps objects with a tag, a version and a
 * body. Build first reserves 128 zero bytes and lays the bodies after them in the order the format
 * sets. It then appends a table of contents and overwrites the start with the header. The Get/Put
 * helpers read and patch little-endian fields of a finished file.
 */
#include "support/SiteFileBuilder.h"

#include <cstring>
#include <utility>

StreamBody& StreamBody::Add(Kind kind, uint64_t value, int width) {
    m_items.push_back({kind, value, width, {}});
    return *this;
}

// A string is its 32-bit length followed by its bytes with no terminator: "ab" gives U32 2, then 2
// bytes.
StreamBody& StreamBody::Str(std::string_view s) {
    U32(uint32_t(s.size()));
    return Raw(std::vector<uint8_t>(s.begin(), s.end()));
}

StreamBody& StreamBody::Raw(std::vector<uint8_t> bytes) {
    m_items.push_back({Kind::Raw, 0, 0, std::move(bytes)});
    return *this;
}

// Returns the new size, so the first object added gets index 1.
uint32_t SiteFileBuilder::Add(uint32_t tag, uint16_t version, StreamBody body) {
    m_objects.push_back({tag, version, std::move(body)});
    return uint32_t(m_objects.size());
}

namespace {

// Put writes the value's low width bytes, least significant first, or most significant first when
// swapped. For example, Put(0x0102, 2) gives 02 01, or 01 02 when swapped.
struct Out {
    bool swapped;
    std::vector<uint8_t> bytes;
    void Put(uint64_t value, int width) {
        for (int i = 0; i < width; ++i) {
            const int shift = swapped ? 8 * (width - 1 - i) : 8 * i;
            bytes.push_back(uint8_t(value >> shift));
        }
    }
    void PutItem(const StreamBody::Item& item) {
        if (item.kind == StreamBody::Kind::Raw)
            bytes.insert(bytes.end(), item.raw.begin(), item.raw.end());
        else
            Put(item.value, item.width);
    }
};

// An object never placed keeps offset 128 and size 0 in the table of contents.
struct Placed {
    uint32_t offset = 128;
    uint32_t size = 0;
    bool placed = false;
};

} // namespace

std::vector<uint8_t> SiteFileBuilder::Build(const BuildOptions& options) const {
    Out out{options.swapped, std::vector<uint8_t>(128, 0)};
    // Slot 0 stands for the null reference and is never placed.
    std::vector<Placed> placed(m_objects.size() + 1);
    if (options.format == 1) {
        // Depth-first: a body follows the first reference to its object.
        struct Frame {
            uint32_t index;
            std::size_t item;
            uint32_t bodyStart;
        };
        std::vector<Frame> stack;
        auto reference = [&](uint32_t index) {
            // Index 0 and objects already placed write only their 4-byte index. Each object's body
            // is laid out once, after its first reference.
            const bool first = index != 0 && !placed[index].placed;
            if (first) {
                placed[index].placed = true;
                // The offset points at the reference's index, while size counts only the body
                // written after it, from bodyStart.
                placed[index].offset = uint32_t(out.bytes.size());
            }
            out.Put(index, 4);
            if (first)
                stack.push_back({index, 0, uint32_t(out.bytes.size())});
        };
        reference(1);
        while (!stack.empty()) {
            // frame is not touched after reference() runs, because that call's push_back may move
            // it.
            Frame& frame = stack.back();
            const auto& items = m_objects[frame.index - 1].body.Items();
            // A finished body records its size, and popping resumes the parent's items right after
            // the reference. If the root refers to 2 and 2 to 3, the order is 1, the root's items,
            // 2, 2's items, 3, 3's body, then the rest of 2 and the root.
            if (frame.item == items.size()) {
                placed[frame.index].size = uint32_t(out.bytes.size()) - frame.bodyStart;
                stack.pop_back();
                continue;
            }
            const StreamBody::Item& item = items[frame.item++];
            if (item.kind == StreamBody::Kind::Ref)
                reference(uint32_t(item.value));
            else
                out.PutItem(item);
        }
    } else {
        // Other formats write the root index once, then every body in index order. Ref items are
        // written as plain 4-byte indexes, and offsets point at the bodies themselves.
        out.Put(1, 4);
        for (std::size_t i = 0; i < m_objects.size(); ++i) {
            placed[i + 1].offset = uint32_t(out.bytes.size());
            for (const auto& item : m_objects[i].body.Items())
                out.PutItem(item);
            placed[i + 1].size = uint32_t(out.bytes.size()) - placed[i + 1].offset;
        }
    }
    const auto tocOffset = uint32_t(out.bytes.size());
    out.Put(m_objects.size() + 1, 4);
    out.Put(0, 4);
    out.Put(0xFFFFFFFF, 4);
    out.Put(0xFFFFFFFF, 4);
    out.Put(0xFFFFFFFF, 4);
    out.Put(0, 2);
    // Each entry is 18 bytes: index, tag, offset, size (4 bytes each) and a 2-byte version.
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        out.Put(i + 1, 4);
        out.Put(m_objects[i].tag, 4);
        out.Put(placed[i + 1].offset, 4);
        out.Put(placed[i + 1].size, 4);
        out.Put(m_objects[i].version, 2);
    }
    const auto tocSize = uint32_t(out.bytes.size()) - tocOffset;
    std::vector<uint8_t> file = std::move(out.bytes);
    // The 11 header fields take 44 bytes in the same byte order and are copied over the start of
    // the reserved area. The rest of the 128 bytes stays zero.
    Out header{options.swapped, {}};
    for (uint64_t field :
         {uint64_t(0x544F4246), uint64_t(options.format), uint64_t(0x1B0D0A00),
          uint64_t(0xFEFF0000), uint64_t(options.creator), uint64_t(options.fileType), uint64_t(1),
          uint64_t(128), uint64_t(tocOffset - 128), uint64_t(tocOffset), uint64_t(tocSize)})
        header.Put(field, 4);
    std::memcpy(file.data(), header.bytes.data(), header.bytes.size());
    return file;
}

// Always little-endian, whatever order the file was built in. at() throws if the field runs past
// the end.
uint32_t GetU32(const std::vector<uint8_t>& bytes, std::size_t offset) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(bytes.at(offset + std::size_t(i))) << (8 * i);
    return value;
}

void PutU32(std::vector<uint8_t>& bytes, std::size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + std::size_t(i)) = uint8_t(value >> (8 * i));
}

void PutU16(std::vector<uint8_t>& bytes, std::size_t offset, uint16_t value) {
    bytes.at(offset) = uint8_t(value);
    bytes.at(offset + 1) = uint8_t(value >> 8);
}

// Byte 36 holds the table's offset. The count and the other fields take 22 bytes, so object index
// i (from 1) has its entry at offset + 4 + 18*i; i = 1 gives offset + 22.
std::size_t TocEntryOffset(const std::vector<uint8_t>& bytes, uint32_t i) {
    return GetU32(bytes, 36) + 4 + 18 * std::size_t(i);
}
