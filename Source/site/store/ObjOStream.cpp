/*
 * Writes a site file through a temporary file created beside the target. Open makes that file with
 * the target's mode, writes a placeholder header and flushes it; every later field goes through
 * Put into a 1 MiB buffer that is written out whenever it fills. Close has the table of contents
 * write the object bodies, appends the table, overwrites the header at offset 0, syncs the file
 * and renames it over the target. Any failure in Close, and the destructor of a stream that was
 * never closed, go through Abandon, which closes and deletes the temporary file.
 */
#include "site/store/ObjOStream.h"

#include "foundation/AppHost.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "platform/SystemError.h"
#include "site/store/Rle8Codec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

namespace {

// Put flushes once the buffer reaches this size, so a single Put can leave it larger by at most
// that Put's size.
constexpr std::size_t kBufferSize = 1 << 20;
// Room kept beyond the estimate, for objects the estimate does not count.
constexpr std::size_t kTocReserve = 400;
// The colour table always has this many entries; a shorter palette is padded with zeros.
constexpr std::size_t kColourTableEntries = 256;

// The last system error as a Win32-compatible code; 38 (end of file) when
// the call set none.
[[noreturn]] void ThrowLastError(int err) {
    const uint32_t code = err != 0 ? sys::Win32CodeFromErrno(err) : sys::kHandleEof;
    throw CError(code, ERR_HERE);
}

// The mode a new file gets from the umask; an existing file keeps its own.
mode_t ModeFor(const std::string& path) {
    // An existing file's mode is kept so the rename does not change its permissions. The umask can
    // only be read by setting it, hence the second call that restores it; a umask of 022 gives
    // 0644.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void SyncFolder(const std::filesystem::path& folder) {
    // Syncs the folder so the rename itself reaches the disk. A folder that cannot be opened is
    // passed over.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Turns (done, total) into percent for the host's progress bar, reporting
// only when the percent changes.
CObjOStream::ProgressCallback HostProgress() {
    // last starts at -1 so the first call always reports. The product is taken in 64 bits so that
    // done * 100 cannot overflow; done 3 of total 7 gives 300 / 7 = 42, and a total of 0 reports
    // 100.
    return [last = -1](uint32_t done, uint32_t total) mutable {
        const int percent = total ? int(uint64_t(done) * 100 / total) : 100;
        if (percent != last) {
            last = percent;
            AppHost().SetProgress(percent, 0);
        }
    };
}

} // namespace

CObjOStream::CObjOStream(uint32_t creator, uint32_t fileType)
    : m_creator(creator), m_fileType(fileType) {}

CObjOStream::~CObjOStream() { Abandon(); }

// Called from the destructor and from catch blocks, so it must not throw. Once Close has renamed
// the file, m_tempPath is empty and nothing is removed.
void CObjOStream::Abandon() noexcept {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_tempPath.empty()) {
        std::remove(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

void CObjOStream::Open(const std::string& path, int32_t estimate) {
    assert(!m_file && "stream opened twice");
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.parent_path();
    // Creating the temporary file in the target's folder keeps the rename on one filesystem.
    std::string pattern =
        ((folder.empty() ? std::filesystem::path(".") : folder) / "SITXXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        const int err = errno;
        // When the target exists even though the temporary file could not be created, the failure
        // is reported as access denied rather than as a missing path.
        uint32_t code = err == ENOENT ? sys::kPathNotFound : sys::Win32CodeFromErrno(err);
        std::error_code ec;
        if (code == sys::kPathNotFound && std::filesystem::exists(target, ec))
            code = sys::kAccessDenied;
        throw CError(err == 0 ? sys::kHandleEof : code, ERR_HERE);
    }
    m_tempPath = pattern;
    ::fchmod(fd, ModeFor(path));
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        const int err = errno;
        ::close(fd);
        // The descriptor is closed by hand because fdopen failed. m_file is still null, so Abandon
        // only removes the temporary file.
        Abandon();
        ThrowLastError(err);
    }
    m_path = path;
    m_buffer.reserve(kBufferSize);
    if (!m_progress)
        m_progress = HostProgress();

    uint8_t bytes[objstream::kHeaderSize];
    objstream::EncodeHeader(objstream::PlaceholderHeader(), bytes);
    Put(bytes, sizeof bytes);
    FlushBuffer();
    // On disk at once: a save cut short leaves a file no reader accepts.
    if (std::fflush(m_file) != 0)
        ThrowLastError(errno);
    // The real header is held in memory until WriteToc writes it over the placeholder.
    m_header = objstream::FinalHeader(m_creator, m_fileType);
    m_header.dataStart = uint32_t(objstream::kHeaderSize);
    // A negative estimate counts as 0.
    m_toc.Reserve(std::size_t(std::max(estimate, 0)) + kTocReserve);
}

void CObjOStream::WriteObject(const CPersistentObj* object) { WriteInt(m_toc.IndexOf(object)); }

void CObjOStream::Put(const void* bytes, std::size_t size) {
    assert(m_file && "stream written before Open");
    const auto* p = static_cast<const uint8_t*>(bytes);
    m_buffer.insert(m_buffer.end(), p, p + size);
    if (m_buffer.size() >= kBufferSize)
        FlushBuffer();
}

// Writes the value little-endian and drops any bytes beyond size: 0x01020304 with size 4 gives 04
// 03 02 01.
void CObjOStream::PutLE(uint64_t value, std::size_t size) {
    uint8_t bytes[8];
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
    Put(bytes, size);
}

void CObjOStream::FlushBuffer() {
    if (m_buffer.empty())
        return;
    // errno is cleared so that a short write which sets no error is reported as code 38.
    errno = 0;
    if (std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
        ThrowLastError(errno);
    m_flushed += m_buffer.size();
    m_buffer.clear();
}

uint32_t CObjOStream::Offset32() const {
    const uint64_t position = Position();
    // Offsets are stored in 32 bits: a larger file could not be read back.
    if (position > std::numeric_limits<uint32_t>::max())
        throw CError(sys::kDiskFull, ERR_HERE);
    return uint32_t(position);
}

void CObjOStream::WriteByte(uint8_t value) { Put(&value, 1); }
void CObjOStream::WriteShort(uint16_t value) { PutLE(value, 2); }
void CObjOStream::WriteLong(int32_t value) { PutLE(uint32_t(value), 4); }
void CObjOStream::WriteInt(uint32_t value) { PutLE(value, 4); }
void CObjOStream::WriteInt64(uint64_t value) { PutLE(value, 8); }

void CObjOStream::WriteString(std::string_view text) {
    WriteGlobal({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

void CObjOStream::WriteRect(const StreamRect& rect) {
    WriteLong(rect.left);
    WriteLong(rect.top);
    WriteLong(rect.right);
    WriteLong(rect.bottom);
}

// A 4-byte size followed by the bytes themselves.
void CObjOStream::WriteGlobal(std::span<const uint8_t> block) {
    if (block.size() > std::numeric_limits<uint32_t>::max())
        throw CError(ERR_INTERNAL, ERR_HERE);
    WriteInt(uint32_t(block.size()));
    Put(block.data(), block.size());
}

void CObjOStream::WriteBitmap(const IndexedPicture& picture) {
    if (picture.IsEmpty()) {
        WriteInt(0);
        return;
    }
    // The product is taken in size_t to avoid int overflow: a 10 by 4 picture needs exactly 40
    // indices.
    if (picture.width <= 0 || picture.height <= 0 || picture.colours.size() > kColourTableEntries ||
        picture.indices.size() != std::size_t(picture.width) * std::size_t(picture.height))
        throw CError(ERR_FILE_CORRUPT, ERR_HERE);
    const std::vector<uint8_t> code = EncodeRle8(picture.width, picture.height, picture.indices);
    // Layout: code size, width, height, bits per pixel and compression, then 1024 bytes of colour
    // table, then the code. A colour 0x00112233 is stored as 33 22 11 00.
    WriteInt(uint32_t(code.size()));
    WriteLong(picture.width);
    WriteLong(picture.height);
    WriteInt(8); // bits per pixel
    WriteInt(1); // RLE8
    for (std::size_t i = 0; i < kColourTableEntries; ++i) {
        const uint32_t rgb = i < picture.colours.size() ? picture.colours[i] : 0;
        const uint8_t quad[4] = {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16), 0};
        Put(quad, sizeof quad);
    }
    Put(code.data(), code.size());
}

void CObjOStream::WriteStringVector(std::span<const std::string> texts) {
    WriteInt(uint32_t(texts.size()));
    for (const std::string& text : texts)
        WriteString(text);
}

void CObjOStream::WritePairs(std::span<const std::pair<int32_t, int32_t>> pairs) {
    WriteInt(uint32_t(pairs.size()));
    for (const auto& [first, second] : pairs) {
        WriteLong(first);
        WriteLong(second);
    }
}

void CObjOStream::WriteToc() {
    m_header.tocOffset = Offset32();
    m_toc.Write(*this);
    m_header.tocSize = Offset32() - m_header.tocOffset;
    g_theLog.Printf(LOG_TRACE, "CObjOStream::WriteToc size=%ld bytes\n", long(m_header.tocSize));
    // The buffered table must reach the file before the seek; otherwise it would be written after
    // the header at the start of the file.
    FlushBuffer();
    uint8_t bytes[objstream::kHeaderSize];
    objstream::EncodeHeader(m_header, bytes);
    errno = 0;
    if (std::fseek(m_file, 0, SEEK_SET) != 0 ||
        std::fwrite(bytes, 1, sizeof bytes, m_file) != sizeof bytes)
        ThrowLastError(errno);
}

void CObjOStream::Close() {
    if (!m_file)
        return;
    try {
        m_toc.WriteObjects(*this);
        // The bodies span from dataStart up to the current offset.
        m_header.dataSize = Offset32() - m_header.dataStart;
        WriteToc();
        errno = 0;
        // The data must be on disk before the rename makes it the target.
        if (std::fflush(m_file) != 0 || ::fsync(::fileno(m_file)) != 0)
            ThrowLastError(errno);
        // m_file is cleared first so that, if fclose fails, Abandon does not close the file a
        // second time.
        std::FILE* file = std::exchange(m_file, nullptr);
        if (std::fclose(file) != 0)
            ThrowLastError(errno);
        if (std::rename(m_tempPath.c_str(), m_path.c_str()) != 0)
            ThrowLastError(errno);
        // With the name cleared, Abandon no longer has a temporary file to remove.
        m_tempPath.clear();
        SyncFolder(std::filesystem::path(m_path).parent_path());
    } catch (...) {
        // Only the temporary file is deleted; the target is left as it was before the save.
        Abandon();
        throw;
    }
}
