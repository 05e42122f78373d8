/*
 * Wraps a file or a byte array as a Qt device and decodes both through Decode, which fits the size
 * to the maxima and lays the result onto white as RGB32. Failures come back as Win32-style codes.
 */
#include "platform/gfx/PictureReader.h"

#include "platform/RegularFile.h"
#include "platform/SystemError.h"
#include "platform/gfx/Palette.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace gfx {

namespace {

uint32_t Decode(QIODevice& device, int maxWidth, int maxHeight, QImage& out) {
    QImageReader reader(&device);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // When the reader knows the size before decoding, the fitted size is asked for at decode time;
    // a reader that ignores it is caught by the rescale after reading.
    if (size.isValid()) {
        if (size.isEmpty())
            return sys::kInvalidData;
        // Readers that can decode at a smaller size then never hold the
        // whole picture.
        const QSize fitted = FitPictureSize(size, maxWidth, maxHeight);
        if (fitted != size)
            reader.setScaledSize(fitted);
    }
    QImage image = reader.read();
    // A device error (reading failed) is reported as an invalid handle; anything else the reader
    // rejects counts as invalid data.
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return reader.error() == QImageReader::DeviceError ? sys::kInvalidHandle
                                                           : sys::kInvalidData;
    const QSize fitted = FitPictureSize(image.size(), maxWidth, maxHeight);
    if (fitted != image.size())
        image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    out = ToOpaque32(image);
    // A null result here means the conversion or the canvas allocation failed.
    return out.isNull() ? sys::kNotEnoughMemory : sys::kSuccess;
}

} // namespace

QSize FitPictureSize(QSize size, int maxWidth, int maxHeight) {
    if (maxWidth <= 0 || maxHeight <= 0 || size.isEmpty())
        return size;
    // Ceiling division on each axis: 1000 x 300 into 400 x 400 gives factors 3 and 1, so the
    // factor is 3 and the size 333 x 100.
    const int factor = std::max((size.width() + maxWidth - 1) / maxWidth,
                                (size.height() + maxHeight - 1) / maxHeight);
    // A very slim picture keeps at least one pixel on its short side.
    return {std::max(1, size.width() / factor), std::max(1, size.height() / factor)};
}

uint32_t ReadPicture(const std::string& path, int maxWidth, int maxHeight, QImage& out) {
    const int fd = sys::OpenRegularFile(path);
    if (fd < 0)
        return sys::Win32CodeFromErrno(errno);
    QFile file;
    // With AutoCloseHandle the QFile owns fd once open succeeds; on failure it is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return sys::kInvalidHandle;
    }
    return Decode(file, maxWidth, maxHeight, out);
}

uint32_t ReadPictureData(const QByteArray& bytes, int maxWidth, int maxHeight, QImage& out) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return Decode(buffer, maxWidth, maxHeight, out);
}

} // namespace gfx
