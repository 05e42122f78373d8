#pragma once
// Builds site files by hand, for the forms our writer never makes: format 1
// (each body behind its first reference), the other byte order, and broken
// headers and tables of contents.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The values of one body, each of its own width, so that it can be laid out
// in either byte order.
class StreamBody {
public:
    StreamBody& U8(uint8_t v) { return Add(Kind::Value, v, 1); }
    StreamBody& U16(uint16_t v) { return Add(Kind::Value, v, 2); }
    StreamBody& U32(uint32_t v) { return Add(Kind::Value, v, 4); }
    StreamBody& U64(uint64_t v) { return Add(Kind::Value, v, 8); }
    // A pair is one 8-byte unit: the first value in the low half.
    StreamBody& Pair(int32_t a, int32_t b) {
        return U64(uint64_t(uint32_t(b)) << 32 | uint32_t(a));
    }
    StreamBody& Str(std::string_view s);
    StreamBody& Raw(std::vector<uint8_t> bytes);
    // A reference to the object of that index (0 for null).
    StreamBody& Ref(uint32_t index) { return Add(Kind::Ref, index, 4); }

    enum class Kind { Value, Raw, Ref };
    struct Item {
        Kind kind;
        uint64_t value;
        int width;
        std::vector<uint8_t> raw;
    };
    const std::vector<Item>& Items() const { return m_items; }

private:
    StreamBody& Add(Kind kind, uint64_t value, int width);
    std::vector<Item> m_items;
};

struct BuildOptions {
    uint32_t format = 2;
    bool swapped = false;
    uint32_t creator = 0x514F5242;  // "QORB"
    uint32_t fileType = 0x53697465; // "Site"
};

class SiteFileBuilder {
public:
    // Objects get indexes 1, 2, ... in the order added; the first is the root.
    uint32_t Add(uint32_t tag, uint16_t version, StreamBody body);
    uint32_t NextIndex() const { return uint32_t(m_objects.size()) + 1; }
    // Gives an object added earlier its body, once the indexes it refers to
    // are known.
    void SetBody(uint32_t index, StreamBody body) {
        m_objects.at(index - 1).body = std::move(body);
    }

    std::vector<uint8_t> Build(const BuildOptions& options = {}) const;

private:
    struct Object {
        uint32_t tag;
        uint16_t version;
        StreamBody body;
    };
    std::vector<Object> m_objects;
};

// Little-endian field access for patching built or written files.
uint32_t GetU32(const std::vector<uint8_t>& bytes, std::size_t offset);
void PutU32(std::vector<uint8_t>& bytes, std::size_t offset, uint32_t value);
void PutU16(std::vector<uint8_t>& bytes, std::size_t offset, uint16_t value);
// The offset of entry i of the table of contents of a little-endian file.
std::size_t TocEntryOffset(const std::vector<uint8_t>& bytes, uint32_t i);
