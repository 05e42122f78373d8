/*
 * Writes a map file through stdio and turns every failed open, write, flush or close into a
 * CWriteError naming the file.
 */
#include "maps/MapPageStream.h"

#include "foundation/Error.h"
#include "platform/SystemError.h"

#include <cerrno>

CMapPageStream::CMapPageStream(std::string path) : m_path(std::move(path)) {
    // Cleared so Fail sees only what fopen sets.
    errno = 0;
    m_file = std::fopen(m_path.c_str(), "wb");
    if (!m_file)
        Fail(errno);
}

CMapPageStream::~CMapPageStream() {
    if (m_file)
        std::fclose(m_file);
}

CMapPageStream& CMapPageStream::operator<<(std::string_view text) {
    // Writing after Close, or after a failed open, is reported as a bad file.
    if (!m_file)
        Fail(EBADF);
    errno = 0;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), m_file) != text.size())
        Fail(errno);
    return *this;
}

CMapPageStream& CMapPageStream::operator<<(int value) { return *this << std::to_string(value); }

void CMapPageStream::Close() {
    if (!m_file)
        return;
    std::FILE* file = m_file;
    // Cleared first, so the destructor never closes the file a second time, even when Fail throws.
    m_file = nullptr;
    errno = 0;
    const bool flushed = std::fflush(file) == 0;
    // The flush error is saved before fclose can change errno.
    const int err = errno;
    // Buffered text reaches the disk here: a full disk shows now.
    if (std::fclose(file) != 0 || !flushed)
        Fail(err != 0 ? err : errno);
}

void CMapPageStream::Fail(int err) const {
    // Never code 0, which would make the error silent.
    uint32_t code = err != 0 ? sys::Win32CodeFromErrno(err) : 0;
    // An errno with no mapped code, or none at all, is reported as a full disk.
    if (code == 0)
        code = sys::kDiskFull;
    throw CWriteError(code, m_path, ERR_HERE);
}
