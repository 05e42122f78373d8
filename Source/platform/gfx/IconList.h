#pragma once
// A list of same-sized icons cut from one strip picture, drawn with one
// colour left out (the mask colour).
#include "platform/gfx/Dc.h"

#include <QImage>

#include <vector>

namespace gfx {

class IconList {
public:
    IconList() = default;
    // Cells of cellWidth x the strip's height, left to right.
    IconList(const QImage& strip, int cellWidth, Rgb mask);

    int Count() const { return static_cast<int>(m_icons.size()); }
    // Icon i with the mask colour transparent, or a null image for a number
    // outside the list.
    const QImage& Icon(int i) const;
    // Icon i with its top-left corner at `at`; nothing for a number
    // outside the list (numbers come from stored style settings).
    void Draw(Dc& dc, int i, QPoint at) const;

private:
    // Keyed once here: maps draw an icon beside every page label.
    std::vector<QImage> m_icons;
};

} // namespace gfx
