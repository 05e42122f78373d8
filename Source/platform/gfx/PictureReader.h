#pragma once
// Reading picture files (BMP, PNG, JPEG, GIF, ICO and whatever else Qt's
// image readers know) for page pictures, logos and icons.
#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <string>

namespace gfx {

// Reads the picture and lays it onto white as Format_RGB32. When both
// maxima are above 0 the picture is reduced by the smallest whole factor
// that fits it into maxWidth x maxHeight (never enlarged). Returns 0, or a
// Win32-compatible code: the open failure, or 13 (invalid data) for a file
// that is no picture Qt reads or holds no pixels.
uint32_t ReadPicture(const std::string& path, int maxWidth, int maxHeight, QImage& out);
uint32_t ReadPictureData(const QByteArray& bytes, int maxWidth, int maxHeight, QImage& out);

// The size a picture of width x height gets under the maxima (see above).
QSize FitPictureSize(QSize size, int maxWidth, int maxHeight);

} // namespace gfx
