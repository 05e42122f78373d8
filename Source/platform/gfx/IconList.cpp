/*
 * Cuts the strip into cells once, keys out the mask colour in each, and Draw looks icons up
 * through Icon, which checks the number.
 */
#include "platform/gfx/IconList.h"

#include "platform/gfx/Palette.h"

namespace gfx {

IconList::IconList(const QImage& strip, int cellWidth, Rgb mask) {
    if (cellWidth <= 0 || strip.isNull())
        return;
    // A strip 50 wide with cells of 16 gives three icons; the last 2 columns are left out.
    for (int x = 0; x + cellWidth <= strip.width(); x += cellWidth)
        m_icons.push_back(KeyOutColor(strip.copy(x, 0, cellWidth, strip.height()), mask));
}

const QImage& IconList::Icon(int i) const {
    static const QImage none;
    // A static null image, so an out-of-range number still gets a valid reference.
    return i >= 0 && i < Count() ? m_icons[static_cast<size_t>(i)] : none;
}

void IconList::Draw(Dc& dc, int i, QPoint at) const {
    const QImage& icon = Icon(i);
    if (!icon.isNull())
        dc.DrawImage({at.x(), at.y(), at.x() + icon.width(), at.y() + icon.height()}, icon,
                     icon.rect(), false);
}

} // namespace gfx
