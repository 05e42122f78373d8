/*
 * Cuts a strip into cells cellWidth wide and full height, dropping any narrower columns left at
 * the right. An out-of-range index gives a null image, which Draw skips; other cells are drawn
 * through CopyMaskedPixels with the list's mask colour.
 */
#include "platform/gfxIconList.h"

#include "platform/gfxFilters.h"

namespace gfx {

IconList::IconList(const QImage& strip, int cellWidth, Rgb mask) : m_mask(mask) {
    if (cellWidth <= 0 || strip.isNull())
        return;
    for (int x = 0; x + cellWidth <= strip.width(); x += cellWidth)
        m_icons.push_back(strip.copy(x, 0, cellWidth, strip.height()));
}

const QImage& IconList::Icon(int i) const {
    static const QImage none;
    return i >= 0 && i < Count() ? m_icons[static_cast<size_t>(i)] : none;
}

void IconList::Draw(Dc& dc, int i, QPoint at) const {
    const QImage& icon = Icon(i);
    if (!icon.isNull())
        CopyMaskedPixels(dc, at, icon.size(), icon, m_mask);
}

} // namespace gfx
