#pragma once
// The writer of site files. Open writes the placeholder header, WriteObject
// of the root gives it index 1, and Close writes every body (each object
// once, referred to by index), the table of contents and the final header.
// The file is written under a temporary name beside the target and renamed
// over it only when complete, so a failed save leaves the old file as it was.
#include "site/model/IndexedPicture.h"
#include "site/store/ObjStreamFormat.h"
#include "site/store/Toc.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CObjOStream {
public:
    using ProgressCallback = std::function<void(uint32_t done, uint32_t total)>;

    CObjOStream(uint32_t creator, uint32_t fileType);
    // Without a successful Close the temporary file is removed.
    ~CObjOStream();
    CObjOStream(const CObjOStream&) = delete;
    CObjOStream& operator=(const CObjOStream&) = delete;

    // Starts writing path: estimate is the root's CountObjects. Failures
    // throw a CError with a Win32-compatible code.
    void Open(const std::string& path, int32_t estimate);
    // Replaces the default progress, which reports percent to the host.
    void SetProgressCallback(ProgressCallback callback) { m_progress = std::move(callback); }

    // A reference: the object's index (0 for null); the body of an object
    // met for the first time is written later, at Close.
    void WriteObject(const CPersistentObj* object);

    void WriteByte(uint8_t value);
    void WriteShort(uint16_t value);
    void WriteLong(int32_t value);
    // Counts and indexes.
    void WriteInt(uint32_t value);
    void WriteInt64(uint64_t value);
    void WriteString(std::string_view text);
    void WriteRect(const StreamRect& rect);
    // An opaque block (printer settings); empty is stored as size 0.
    void WriteGlobal(std::span<const uint8_t> block);
    // An 8-bit picture with its colour table, RLE8-coded; empty is stored as
    // a single 0.
    void WriteBitmap(const IndexedPicture& picture);

    // A count, then one reference per element: pointers, unique_ptrs or
    // objects held by value (each its own entry).
    template <class Range>
    void WriteObjectVector(const Range& objects);
    void WriteStringVector(std::span<const std::string> texts);
    // A count, then key and value of each pair in the map's order.
    template <class Map>
    void WriteStringMap(const Map& map);
    // A count, then each pair as two 4-byte integers.
    void WritePairs(std::span<const std::pair<int32_t, int32_t>> pairs);

    // Writes the bodies, the table of contents and the header, flushes the
    // file to disk and renames it over the target. A stream that is not
    // open only closes.
    void Close();

private:
    friend class CToc;
    void Put(const void* bytes, std::size_t size);
    void PutLE(uint64_t value, std::size_t size);
    void FlushBuffer();
    uint64_t Position() const { return m_flushed + m_buffer.size(); }
    uint32_t Offset32() const;
    void WriteToc();
    void Abandon() noexcept;
    static const CPersistentObj* ObjectOf(const CPersistentObj* object) { return object; }
    template <class T>
    static const CPersistentObj* ObjectOf(const std::unique_ptr<T>& object) {
        return object.get();
    }
    static const CPersistentObj* ObjectOf(const CPersistentObj& object) { return &object; }

    uint32_t m_creator;
    uint32_t m_fileType;
    std::string m_path;
    std::string m_tempPath;
    std::FILE* m_file = nullptr;
    std::vector<uint8_t> m_buffer;
    uint64_t m_flushed = 0;
    objstream::FileHeader m_header;
    CToc m_toc;
    ProgressCallback m_progress;
};

template <class Range>
void CObjOStream::WriteObjectVector(const Range& objects) {
    WriteInt(uint32_t(std::size(objects)));
    for (const auto& object : objects)
        WriteObject(ObjectOf(object));
}

template <class Map>
void CObjOStream::WriteStringMap(const Map& map) {
    WriteInt(uint32_t(map.size()));
    for (const auto& [key, value] : map) {
        WriteString(key);
        WriteString(value);
    }
}
