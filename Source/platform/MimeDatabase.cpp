/*
 * Maps a file extension to a content type by binary search over a fixed table of rows built into
 * the code. ContentTypeForExtension lower-cases its argument, looks it up, and gives an empty
 * string on a miss.
 */
#include "platform/MimeDatabase.h"

#include "platform/AsciiNoCase.h"

#include <algorithm>
#include <array>

namespace {

// One table entry; both views are set from string literals, so a row owns no storage.
struct ExtensionRow {
    std::string_view extension;
    std::string_view contentType;
};

// Sorted by extension.
constexpr std::array kTypes = {
    ExtensionRow{"avi", "video/avi"},
    ExtensionRow{"bmp", "image/bmp"},
    ExtensionRow{"css", "text/css"},
    ExtensionRow{"csv", "text/csv"},
    ExtensionRow{"doc", "application/msword"},
    ExtensionRow{"gif", "image/gif"},
    ExtensionRow{"gz", "application/x-gzip"},
    ExtensionRow{"htm", "text/html"},
    ExtensionRow{"html", "text/html"},
    ExtensionRow{"ico", "image/x-icon"},
    ExtensionRow{"jpe", "image/jpeg"},
    ExtensionRow{"jpeg", "image/jpeg"},
    ExtensionRow{"jpg", "image/jpeg"},
    ExtensionRow{"js", "text/javascript"},
    ExtensionRow{"mid", "audio/mid"},
    ExtensionRow{"midi", "audio/mid"},
    ExtensionRow{"mov", "video/quicktime"},
    ExtensionRow{"mp3", "audio/mpeg"},
    ExtensionRow{"mp4", "video/mp4"},
    ExtensionRow{"mpeg", "video/mpeg"},
    ExtensionRow{"mpg", "video/mpeg"},
    ExtensionRow{"pdf", "application/pdf"},
    ExtensionRow{"png", "image/png"},
    ExtensionRow{"ppt", "application/vnd.ms-powerpoint"},
    ExtensionRow{"rtf", "application/rtf"},
    ExtensionRow{"shtml", "text/html"},
    ExtensionRow{"svg", "image/svg+xml"},
    ExtensionRow{"swf", "application/x-shockwave-flash"},
    ExtensionRow{"tif", "image/tiff"},
    ExtensionRow{"tiff", "image/tiff"},
    ExtensionRow{"txt", "text/plain"},
    ExtensionRow{"wav", "audio/wav"},
    ExtensionRow{"webp", "image/webp"},
    ExtensionRow{"wmv", "video/x-ms-wmv"},
    ExtensionRow{"xhtml", "application/xhtml+xml"},
    ExtensionRow{"xls", "application/vnd.ms-excel"},
    ExtensionRow{"xml", "text/xml"},
    ExtensionRow{"xsl", "text/xml"},
    ExtensionRow{"zip", "application/zip"},
};

} // namespace

std::string ContentTypeForExtension(std::string_view extension) {
    const std::string lower = LowerAscii(extension);
    // lower_bound needs kTypes in ascending byte order of the lowercase extensions; a row added
    // out of order can make lookups of it or its neighbours miss.
    const auto row = std::lower_bound(
        kTypes.begin(), kTypes.end(), lower,
        [](const ExtensionRow& r, const std::string& key) { return r.extension < key; });
    // lower_bound gives the first row not less than the key, so equality must still be checked:
    // "jp" lands on "jpe" and gives "", while "JPG" becomes "jpg" and yields image/jpeg.
    if (row != kTypes.end() && row->extension == lower)
        return std::string(row->contentType);
    return {};
}
