#pragma once
// Small picture operations shared by the model, the crawl and the maps.
#include "foundation/BuiltinPictures.h"

#include <QImage>
#include <QSize>

#include <string>

// A new picture of the given depth and size holding the bitmap copied from
// its top-left corner without scaling (uncovered parts white): 8 bits or
// fewer give an 8-bit picture with the fixed palette, more give 32-bit RGB.
// Failure: the out-of-memory error.
QImage ConvertBitmap(const QImage& bitmap, int bitDepth = 8,
                     QSize size = QSize(kPagePictureWidth, kPagePictureHeight));

// Writes the bitmap as the GIF file path + ".gif", reduced to the fixed
// palette first when it is not an 8-bit picture with it.
void SaveThumbnail(const std::string& pathWithoutExtension, const QImage& bitmap);

// Writes the GIF pictures exported maps refer to (ExportIconPictures) into
// folder. A picture the program lacks: CResourceError; a failed write:
// CWriteError for its path.
void WriteExportIcons(const std::string& folder);
