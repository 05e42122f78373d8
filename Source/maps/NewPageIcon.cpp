/*
 * Draws what's-new icon number showWhatsNew at the top left of a white 25 x 16 canvas, turns the
 * canvas into 8-bit indexed colour and writes it as a PNG. A canvas or conversion that fails
 * throws the out-of-memory error.
 */
#include "maps/NewPageIcon.h"

#include "foundation/BitmapFile.h"
#include "foundation/Error.h"
#include "maps/MapIconLists.h"
#include "platform/gfx/Palette.h"

namespace {

constexpr int kIconWidth = 25;
constexpr int kIconHeight = 16;

} // namespace

void SaveNewIcon(const std::string& path, int showWhatsNew) {
    QImage canvas = gfx::NewCanvas(kIconWidth, kIconHeight, {0xFF, 0xFF, 0xFF});
    if (canvas.isNull())
        throw CMemFullError::GetSafeError(ERR_HERE);
    // With no icon lists loaded, a blank white icon is still written.
    if (showWhatsNew != 0 && g_mapIconLists) {
        gfx::Dc dc(canvas);
        DrawImageListIcon(g_mapIconLists->GetWhatsNewIcons(), showWhatsNew, dc, 0, 0);
    }
    QImage icon = gfx::ToIndexed8(canvas);
    if (icon.isNull())
        throw CMemFullError::GetSafeError(ERR_HERE);
    CPngFile(std::move(icon)).Save(path);
}
