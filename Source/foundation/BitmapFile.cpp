/*
 * Loads pictures into 8-bit bitmaps and saves bitmaps through a format-specific WriteFile. Save
 * opens a uniquely named file beside the target, lets the subclass write its bytes, closes it and
 * renames it over the target; every failure removes that file and throws CWriteError with an error
 * code that is never 0. GIF and PNG encode the bitmap into memory first, then hand the bytes to
 * WriteBytes.
 */
#include "foundation/BitmapFile.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/PictureUtil.h"
#include "foundation/ProductInfo.h"
#include "platform/SystemError.h"
#include "platform/gfx/Encode.h"
#include "platform/gfx/PictureReader.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The code of a failed write; never 0, which would make the error silent.
uint32_t WriteErrorCode(int err) {
    // An errno with no matching code, including 0, is reported as a full disk.
    const uint32_t code = sys::Win32CodeFromErrno(err);
    return code != 0 ? code : sys::kDiskFull;
}

// A new file beside path, to be renamed over it when complete.
std::FILE* CreateSiblingTemp(const std::string& path, std::string& tempPath) {
    // The counter, shared by all threads, separates names made within one process; the pid
    // separates processes.
    static std::atomic<unsigned> s_counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For path "map.png", process 123 and counter 0 this is "map.png.part123-0".
        tempPath = path + ".part" + std::to_string(::getpid()) + "-" + std::to_string(s_counter++);
        // O_EXCL makes the open fail rather than take over a file that already exists.
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            // A taken name is retried with the next counter value; any other error ends the
            // search.
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        if (std::FILE* file = ::fdopen(fd, "wb"))
            return file;
        // errno is restored after close and unlink so the caller sees why fdopen failed.
        const int err = errno;
        ::close(fd);
        ::unlink(tempPath.c_str());
        errno = err;
        return nullptr;
    }
    // After 100 taken names the caller sees EEXIST.
    errno = EEXIST;
    return nullptr;
}

} // namespace

void CBitmapFile::Load(const std::string& path, int maxWidth, int maxHeight) {
    m_path = path;
    QImage picture;
    // A non-zero code is a failure; the log and the exception both carry it.
    const uint32_t code = gfx::ReadPicture(path, maxWidth, maxHeight, picture);
    if (code != 0) {
        g_theLog.Printf(LOG_ERROR, "CBitmapFile::Load failed err=%d\n", static_cast<int>(code));
        throw CReadError(code, path, ERR_HERE);
    }
    // Converted at the size loaded: a logo is not cut to a page picture's size.
    m_bitmap = ConvertBitmap(picture, 8, picture.size());
}

void CBitmapFile::Save(const std::string& path) {
    m_path = path;
    try {
        std::string tempPath;
        std::FILE* file = CreateSiblingTemp(path, tempPath);
        if (!file) {
            // errno is read before logging, which could change it.
            const int err = errno;
            g_theLog.Printf(LOG_ERROR, "CFileHandle::fopen %s failed %d\n", path.c_str(), err);
            throw CWriteError(WriteErrorCode(err), path, ERR_HERE);
        }
        try {
            WriteFile(file);
        } catch (...) {
            // The target has not been touched yet, so removing the temporary file leaves any old
            // file as it was.
            std::fclose(file);
            ::unlink(tempPath.c_str());
            throw;
        }
        // The tail of the file reaches the disk at close: a full disk shows here.
        if (std::fclose(file) != 0) {
            const int err = errno;
            g_theLog.Printf(LOG_ERROR, "CFileHandle::fclose failed %d\n", err);
            ::unlink(tempPath.c_str());
            throw CWriteError(WriteErrorCode(err), path, ERR_HERE);
        }
        // rename replaces an existing target in one step, so readers see either the old file or
        // the complete new one.
        if (std::rename(tempPath.c_str(), path.c_str()) != 0) {
            const int err = errno;
            ::unlink(tempPath.c_str());
            throw CWriteError(WriteErrorCode(err), path, ERR_HERE);
        }
    } catch (const CError&) {
        g_theLog.Printf(LOG_ERROR, "CBitmapFile::Save failed\n");
        throw;
    }
}

void CBitmapFile::WriteFile(std::FILE*) { throw CWriteError(ERR_INTERNAL, m_path, ERR_HERE); }

void CBitmapFile::WriteBytes(std::FILE* file, const std::vector<uint8_t>& bytes) const {
    // Cleared so that a short write that sets no errno yields code 0, which WriteErrorCode turns
    // into the full-disk code.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0)
        throw CWriteError(WriteErrorCode(errno), m_path, ERR_HERE);
}

void CGIFFile::WriteFile(std::FILE* file) {
    try {
        std::vector<uint8_t> bytes;
        // An encoder failure is not a disk problem, so it is reported as the internal error.
        if (gfx::EncodeGif(m_bitmap, GetProductTitle(), bytes) != gfx::EncodeStatus::Ok)
            throw CWriteError(ERR_INTERNAL, m_path, ERR_HERE);
        WriteBytes(file, bytes);
    } catch (const CError&) {
        g_theLog.Printf(LOG_ERROR, "CGIFFile::Save failed\n");
        throw;
    }
}

void CPngFile::WriteFile(std::FILE* file) {
    try {
        std::vector<uint8_t> bytes;
        switch (gfx::EncodePng(m_bitmap, bytes)) {
        case gfx::EncodeStatus::Ok: break;
        // The library's own error is reported with the full-disk code.
        case gfx::EncodeStatus::LibraryError: throw CWriteError(sys::kDiskFull, m_path, ERR_HERE);
        default: throw CWriteError(ERR_INTERNAL, m_path, ERR_HERE);
        }
        WriteBytes(file, bytes);
    } catch (const CError&) {
        g_theLog.Printf(LOG_ERROR, "CPngFile::Save failed\n");
        throw;
    }
}
