/*
 * Loads the net map's logo and icon from the style's paths, each scaled to fit its box. A failed
 * load is logged and leaves that picture as an empty image.
 */
#include "maps/NetRes.h"

#include "foundation/BitmapFile.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "maps/NetMapStyle.h"
#include "platform/SystemError.h"

#include <cstdint>
#include <filesystem>

namespace {

constexpr int kLogoHeight = 90;
constexpr int kIconWidth = 80;
constexpr int kIconHeight = 30;
// The style names any file, also one a site file chose: no picture a
// style could mean is larger.
constexpr std::uintmax_t kMaxPictureFileBytes = 32u << 20;

QImage LoadPicture(const std::string& path, int maxWidth, int maxHeight) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // A file over 32 MiB is refused before reading; if its size cannot be read, loading goes ahead
    // anyway.
    if (!error && size > kMaxPictureFileBytes)
        throw CReadError(sys::kInvalidData, path, ERR_HERE);
    CBitmapFile file;
    file.Load(path, maxWidth, maxHeight);
    return file.GetBitmap();
}

} // namespace

CNetRes::CNetRes(const CNetMapStyle& style) {
    try {
        // The logo may be as wide as four columns, 400 to 560 pixels depending on the clamped
        // column width.
        m_logo = LoadPicture(style.logoPath, 4 * style.GetColWidth(), kLogoHeight);
    } catch (const CError&) {
        g_theLog.Printf(LOG_ERROR, "CNetRes::CNetRes caught load error\n");
    }
    try {
        m_icon = LoadPicture(style.iconPath, kIconWidth, kIconHeight);
    } catch (const CError&) {
        g_theLog.Printf(LOG_ERROR, "CNetRes::CNetRes caught load error\n");
    }
}
