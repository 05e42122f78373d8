/*
 * Reads an object file held wholly in memory: a header, a data area, and a table of contents at
 * the end. The table gives each object's class tag, offset, size and version. Open or OpenMemory
 * loads the bytes, and Parse checks the header and the table. For format 2, Parse then creates
 * every object the table allows and reads their bodies back to front. References met inside bodies
 * create and read other objects on demand through ReadBody, which saves and restores position,
 * limit, owner node and version. Ownership is a forest in m_parent. Commit returns the shared
 * objects and rejects references that leave the tree rooted at node 0.
 */
#include "site/store/ObjIStream.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/StackSpace.h"
#include "platform/FileDescriptor.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"
#include "site/store/Rle8Codec.h"

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

// Nesting of bodies read at their reference (format 1, classes not created
// from the table of contents, read-into): deep enough for any real file.
constexpr int kMaxDepth = 10000;
// Largest byte block ReadGlobal accepts.
constexpr std::size_t kMaxGlobalSize = 64 * 1024;
// Largest width or height of a stored bitmap, which bounds its pixel buffer at 4096 by 4096 bytes.
constexpr int32_t kMaxPictureSide = 4096;
constexpr std::size_t kColourTableEntries = 256;
constexpr uint32_t kNetMap = FourCC("NetM");
constexpr uint32_t kSimStyle = FourCC("SimS");
constexpr uint32_t kSimMap = FourCC("SimM");

// Running out of file is reported as the platform's end-of-file error, not as corruption.
[[noreturn]] void ThrowEndOfFile() { throw CError(sys::kHandleEof, ERR_HERE); }

// Reverses the low `size` bytes: for size 2, 0x1234 becomes 0x3412.
uint64_t SwapBytes(uint64_t value, std::size_t size) {
    uint64_t swapped = 0;
    for (std::size_t i = 0; i < size; ++i)
        swapped |= ((value >> (8 * i)) & 0xFF) << (8 * (size - 1 - i));
    return swapped;
}

// Rows of an uncompressed 8-bit bitmap: bottom-up, each padded to 4 bytes.
std::optional<std::vector<uint8_t>> UnpackRows(std::span<const uint8_t> image, int32_t width,
                                               int32_t height) {
    const auto w = std::size_t(width);
    const auto h = std::size_t(height);
    // Rows are padded to a multiple of four bytes: a width of 5 gives a stride of 8.
    const std::size_t stride = (w + 3) & ~std::size_t(3);
    // Too few bytes for every padded row is refused rather than read past.
    if (image.size() < stride * h)
        return std::nullopt;
    std::vector<uint8_t> pixels(w * h);
    for (std::size_t y = 0; y < h; ++y)
        std::memcpy(&pixels[y * w], &image[(h - 1 - y) * stride], w);
    return pixels;
}

} // namespace

CObjIStream::CObjIStream(uint32_t creator, uint32_t fileType, const CPersistentClasses& classes)
    : m_creator(creator), m_fileType(fileType), m_classes(classes) {}

CObjIStream::~CObjIStream() = default;

void CObjIStream::ThrowCorrupt() { throw CError(ERR_FILE_CORRUPT, ERR_HERE); }

void CObjIStream::Open(const std::string& path) {
    // Read-only: opening never writes, so files on read-only media open.
    const FileDescriptor fd(sys::OpenRegularFile(path));
    if (fd.Get() < 0)
        throw CLastError(ERR_HERE);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        throw CLastError(ERR_HERE);
    if (uint64_t(st.st_size) > std::numeric_limits<uint32_t>::max())
        ThrowCorrupt(); // offsets are 32-bit: no site file is this large
    const std::size_t size = std::size_t(st.st_size);
    m_fileBytes = std::make_unique_for_overwrite<uint8_t[]>(size);
    // The whole file is read into memory. An interrupted read is retried, and a read returning 0
    // before `size` bytes have arrived fails with EIO.
    for (std::size_t used = 0; used < size;) {
        const ssize_t got = ::read(fd.Get(), m_fileBytes.get() + used, size - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw CLastError(got < 0 ? errno : EIO, ERR_HERE);
        used += std::size_t(got);
    }
    m_bytes = {m_fileBytes.get(), size};
    Parse();
}

void CObjIStream::OpenMemory(std::vector<uint8_t> bytes) {
    m_memoryBytes = std::move(bytes);
    m_bytes = m_memoryBytes;
    Parse();
}

void CObjIStream::Parse() {
    ReadHeader();
    ReadToc();
    if (m_header.format == 2)
        ReadObjects();
    // Reading then starts at the data area and is bounded by the table, so the table is never read
    // as data.
    m_pos = m_header.dataStart;
    m_limit = m_header.tocOffset;
}

void CObjIStream::ThrowShort() const {
    // Past a body's end the file is corrupt; past the end of the file
    // (header, table) it was cut short.
    if (m_limit < m_bytes.size())
        ThrowCorrupt();
    ThrowEndOfFile();
}

template <std::size_t Size>
uint64_t CObjIStream::ReadValue() {
    const uint8_t* p = Take(Size);
    uint64_t value = 0;
    // Values are stored little-endian. On a little-endian host they are copied directly; otherwise
    // they are assembled byte by byte. A file in the other byte order is swapped afterwards.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, p, Size);
    } else {
        for (std::size_t i = 0; i < Size; ++i)
            value |= uint64_t(p[i]) << (8 * i);
    }
    return m_swapped ? SwapBytes(value, Size) : value;
}

void CObjIStream::ReadHeader() {
    using namespace objstream;
    if (m_bytes.size() < kHeaderSize)
        ThrowEndOfFile();
    uint8_t bytes[kHeaderSize];
    std::memcpy(bytes, m_bytes.data(), kHeaderSize);
    // The byte-order mark is first decoded unswapped, to learn whether the header and every later
    // value must be swapped.
    m_swapped = DecodeHeader(bytes, false).byteOrder == kSwappedByteOrderMark;
    m_header = DecodeHeader(bytes, m_swapped);
    if (m_header.magic != kMagic)
        throw CError(ERR_WRONG_APPLICATION, ERR_HERE);
    if (m_header.transferCheck != kTransferCheck)
        throw CError(ERR_TEXT_MODE_TRANSFER, ERR_HERE);
    if (m_header.format != 1 && m_header.format != 2)
        throw CError(ERR_NEWER_VERSION, ERR_HERE);
    if (m_header.fileType != m_fileType)
        throw CError(ERR_WRONG_APPLICATION, ERR_HERE);
    // kAnyCreator accepts any creator, but the file type must still match.
    if (m_header.creator != m_creator && m_creator != kAnyCreator)
        throw CError(ERR_WRONG_APPLICATION, ERR_HERE);
    // The data holds at least the root's reference, and the table follows it.
    if (m_header.dataStart < kHeaderSize || m_header.dataStart > m_bytes.size() ||
        m_header.tocOffset < uint64_t(m_header.dataStart) + 4)
        ThrowCorrupt();
    // A table starting past the end of the file means the file was cut short.
    if (m_header.tocOffset > m_bytes.size())
        ThrowEndOfFile();
}

void CObjIStream::ReadToc() {
    using objstream::kTocEntrySize;
    m_pos = m_header.tocOffset;
    // The limit is the end of the file, since the table runs to it.
    m_limit = m_bytes.size();
    const uint32_t count = ReadInt();
    if (count == 0)
        ThrowCorrupt(); // entry 0 is always there
    // Each entry takes kTocEntrySize bytes, so a count that the remaining bytes cannot hold is
    // refused before the resize allocates for it.
    if (count > Remaining() / kTocEntrySize)
        ThrowEndOfFile();
    // A body lies in the data after the root's reference (format 2), or
    // after its own first reference (format 1).
    const uint64_t bodiesStart = uint64_t(m_header.dataStart) + (m_header.format == 2 ? 4 : 0);
    const uint64_t bodiesEnd = m_header.tocOffset;
    m_entries.resize(count);
    bool hasNetMap = false;
    bool hasSimStyle = false;
    for (uint32_t i = 0; i < count; ++i) {
        CTocEntry& toc = m_entries[i].toc;
        toc.index = ReadInt();
        toc.tag = ReadInt();
        toc.offset = ReadInt();
        toc.size = ReadInt();
        toc.version = ReadUShort();
        // Entry i must carry index i.
        if (!toc.IsValid() || toc.index != i)
            ThrowCorrupt();
        if (i == 0)
            continue;
        m_classes.FindPersistentClass(toc.tag);
        // In format 1, a body at offset 100 of size 20 occupies bytes 104 to 123, behind its
        // 4-byte reference, and must end at or before the table.
        const uint64_t bodyStart = uint64_t(toc.offset) + (m_header.format == 1 ? 4 : 0);
        if (toc.offset < bodiesStart || bodyStart + toc.size > bodiesEnd)
            ThrowCorrupt();
        hasNetMap |= toc.tag == kNetMap;
        hasSimStyle |= toc.tag == kSimStyle;
    }
    // tocSize must match exactly: a 4-byte count plus one fixed-size entry for each object.
    if (m_header.tocSize != 4 + uint64_t(kTocEntrySize) * count)
        ThrowCorrupt();
    // A skyscraper style stored with a button map: the map is a skyscraper map.
    if (hasNetMap && hasSimStyle)
        for (Entry& entry : m_entries)
            if (entry.toc.tag == kNetMap)
                entry.toc.tag = kSimMap;
    // Each entry starts as its own owner.
    m_parent.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        m_parent[i] = i;
}

void CObjIStream::ReadObjects() {
    const auto count = uint32_t(m_entries.size());
    for (uint32_t i = 1; i < count; ++i) {
        Entry& entry = m_entries[i];
        std::unique_ptr<CPersistentObj> object =
            m_classes.CreatePersistentObject(entry.toc.tag, entry.toc.version);
        // Such classes are skipped here and are made when a reference first reaches them.
        if (!object->CanCreateFromToc())
            continue;
        entry.object = object.get();
        entry.held = std::move(object);
    }
    // Back to front: children before the objects that refer to them.
    for (uint32_t i = count - 1; i > 0; --i) {
        Entry& entry = m_entries[i];
        if (entry.object && !entry.read)
            ReadBody(i, *entry.object, i);
        // With count 5 the progress callback, if set, gets (1,5), (2,5), (3,5), (4,5).
        if (m_progress)
            m_progress(count - i, count);
    }
}

void CObjIStream::ReadBody(uint32_t index, CPersistentObj& object, uint32_t node) {
    // Depth and remaining stack are checked before each nested body, so a deeply chained file
    // fails as corrupt instead of overflowing the stack.
    if (m_depth >= kMaxDepth || !HasStackSpace())
        ThrowCorrupt();
    const CTocEntry& toc = m_entries[index].toc;
    // The caller's position, limit, node and version are saved so that a body read in the middle
    // of another leaves the outer read where it was.
    const std::size_t returnPos = m_pos;
    const std::size_t outerLimit = m_limit;
    const uint32_t outerNode = m_node;
    const uint16_t outerVersion = m_version;
    // Format 1 keeps each body behind its first reference.
    const bool inline1 = m_header.format == 1;
    m_pos = toc.offset + (inline1 ? 4 : 0);
    // The limit confines the object's reads to its own body.
    m_limit = m_pos + toc.size;
    m_node = node;
    m_version = toc.version;
    ++m_depth;
    object.Read(*this);
    --m_depth;
    // An object that reads its body but reports itself invalid makes the file corrupt.
    if (!object.IsValid())
        ThrowCorrupt();
    // In format 1 reading goes on after a body met at its first reference.
    if (!(inline1 && returnPos == uint64_t(toc.offset) + 4))
        m_pos = returnPos;
    m_limit = outerLimit;
    m_node = outerNode;
    m_version = outerVersion;
}

CObjIStream::Reference CObjIStream::ReadReference() {
    const uint32_t index = ReadInt();
    // Index 0 is the null reference.
    if (index == 0)
        return {0, nullptr};
    if (index >= m_entries.size())
        ThrowCorrupt();
    Entry& entry = m_entries[index];
    if (!entry.object) {
        // Not created from the table (or format 1): made and read here.
        entry.held = m_classes.CreatePersistentObject(entry.toc.tag, entry.toc.version);
        entry.object = entry.held.get();
        // The object is set before its body is read, so a reference back to it during that body
        // returns it instead of recursing. The read mark makes ReadObjects skip it later.
        entry.read = true;
        ReadBody(index, *entry.object, index);
    }
    return {index, entry.object};
}

void CObjIStream::ReadObjectInto(CPersistentObj& instance) {
    const uint32_t index = ReadInt();
    if (index == 0 || index >= m_entries.size())
        ThrowCorrupt();
    Entry& entry = m_entries[index];
    // An entry can be read into an instance only once, and only into an instance of the stored
    // class.
    if (entry.embedded || entry.toc.tag != instance.GetClassId())
        ThrowCorrupt();
    // A body stored at a higher class version than this program's is refused.
    if (entry.toc.version > instance.GetVersion())
        throw CError(ERR_NEWER_VERSION, ERR_HERE);
    entry.embedded = true;
    // The instance is a node of its own, owned by the object being read.
    const auto node = uint32_t(m_parent.size());
    m_parent.push_back(Root(m_node));
    ReadBody(index, instance, node);
}

void CObjIStream::Claim(uint32_t index) {
    Entry& entry = m_entries[index];
    // A second owner, or an object that would own its own owner.
    if (!entry.held || Root(m_node) == index)
        ThrowCorrupt();
    m_parent[index] = Root(m_node);
    // The held pointer is released without deleting the object, because ownership has passed to
    // the claiming object.
    entry.held.release();
}

void CObjIStream::NoteReference(uint32_t index, bool shared) {
    if (index == 0)
        return;
    // A shared mark stays once any reference sets it. Each reference is logged with its owner node
    // for the check in Commit.
    m_entries[index].shared |= shared;
    m_references.emplace_back(m_node, index);
}

uint32_t CObjIStream::Root(uint32_t node) {
    // Follows parents to the root, then points each node on the path straight at it. For example,
    // the chain 5→3→1 returns 1 and gives nodes 5 and 3 the parent 1.
    uint32_t root = node;
    while (m_parent[root] != root)
        root = m_parent[root];
    while (m_parent[node] != root)
        node = std::exchange(m_parent[node], root);
    return root;
}

std::vector<std::unique_ptr<CPersistentObj>> CObjIStream::Commit() {
    std::vector<std::unique_ptr<CPersistentObj>> shared;
    for (uint32_t i = 1; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        if (entry.shared && entry.held) {
            // Shared objects the stream still holds join node 0 and go to the caller.
            m_parent[i] = 0;
            shared.push_back(std::move(entry.held));
        }
    }
    // Fails when something under node 0 refers to an object whose tree is rooted elsewhere.
    for (const auto& [node, index] : m_references)
        if (Root(node) == 0 && Root(index) != 0)
            ThrowCorrupt();
    g_theLog.Printf(LOG_TRACE, "CObjIStream::Commit %zu entries, %zu references, %zu shared\n",
                    m_entries.size(), m_references.size(), shared.size());
    // The tables are emptied, so a second Commit returns nothing.
    m_entries.clear();
    m_references.clear();
    m_parent.clear();
    return shared;
}

uint8_t CObjIStream::ReadByte() { return uint8_t(ReadValue<1>()); }
int16_t CObjIStream::ReadShort() { return int16_t(uint16_t(ReadValue<2>())); }
uint16_t CObjIStream::ReadUShort() { return uint16_t(ReadValue<2>()); }
int32_t CObjIStream::ReadLong() { return int32_t(uint32_t(ReadValue<4>())); }
uint32_t CObjIStream::ReadInt() { return uint32_t(ReadValue<4>()); }
uint64_t CObjIStream::ReadInt64() { return ReadValue<8>(); }

uint32_t CObjIStream::ReadCount(std::size_t minElementSize) {
    const uint32_t count = ReadInt();
    // Each element needs at least minElementSize bytes. ReadPairs passes 8, so with 40 bytes left
    // a count above 5 fails.
    if (minElementSize > 0 && count > Remaining() / minElementSize)
        ThrowCorrupt();
    return count;
}

std::vector<uint8_t> CObjIStream::ReadBytes(std::size_t maxSize) {
    const uint32_t size = ReadInt();
    // maxSize keeps a stored size from forcing a large allocation.
    if (size > maxSize)
        ThrowCorrupt();
    const uint8_t* p = Take(size);
    return std::vector<uint8_t>(p, p + size);
}

std::string CObjIStream::ReadString() { return std::string(ReadStringView()); }

std::string_view CObjIStream::ReadStringView() {
    const uint32_t size = ReadInt();
    // The view points into the stream's byte buffer and lasts as long as the stream keeps its
    // bytes.
    const uint8_t* p = Take(size);
    return {reinterpret_cast<const char*>(p), size};
}

StreamRect CObjIStream::ReadRect() {
    StreamRect rect;
    rect.left = ReadLong();
    rect.top = ReadLong();
    rect.right = ReadLong();
    rect.bottom = ReadLong();
    return rect;
}

std::vector<uint8_t> CObjIStream::ReadGlobal() { return ReadBytes(kMaxGlobalSize); }

IndexedPicture CObjIStream::ReadBitmap() {
    IndexedPicture picture;
    const uint32_t imageSize = ReadInt();
    // An image size of 0 means no picture and returns it empty.
    if (imageSize == 0)
        return picture;
    const int32_t width = ReadLong();
    const int32_t height = ReadLong();
    const uint32_t bitCount = ReadInt();
    const uint32_t compression = ReadInt();
    // 8-bit pictures only, RLE8 as written or uncompressed.
    if (bitCount != 8 || compression > 1 || width <= 0 || height <= 0 || width > kMaxPictureSide ||
        height > kMaxPictureSide)
        ThrowCorrupt();
    // Each table entry is packed into 0xRRGGBB: blue 0x10, green 0x20 and red 0x30 give 0x302010.
    const uint8_t* table = Take(kColourTableEntries * 4);
    const std::span<const uint8_t> image(Take(imageSize), imageSize);
    picture.colours.resize(kColourTableEntries);
    for (std::size_t i = 0; i < kColourTableEntries; ++i) {
        const uint8_t* quad = table + 4 * i; // blue, green, red, reserved
        picture.colours[i] = uint32_t(quad[2]) << 16 | uint32_t(quad[1]) << 8 | quad[0];
    }
    auto pixels =
        compression == 1 ? DecodeRle8(image, width, height) : UnpackRows(image, width, height);
    if (!pixels)
        ThrowCorrupt();
    picture.width = width;
    picture.height = height;
    picture.indices = std::move(*pixels);
    return picture;
}

std::vector<std::string> CObjIStream::ReadStringVector() {
    std::vector<std::string> texts;
    // Each string needs at least its 4-byte length, which bounds the count.
    for (uint32_t n = ReadCount(4); n > 0; --n)
        texts.push_back(ReadString());
    return texts;
}

std::vector<std::pair<int32_t, int32_t>> CObjIStream::ReadPairs() {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    const uint32_t count = ReadCount(8);
    pairs.reserve(count);
    for (uint32_t n = count; n > 0; --n) {
        // One 8-byte unit, so that the other byte order swaps it whole.
        const uint64_t pair = ReadInt64();
        // The low half is the first value of the pair, the high half the second.
        pairs.emplace_back(int32_t(uint32_t(pair)), int32_t(uint32_t(pair >> 32)));
    }
    return pairs;
}
