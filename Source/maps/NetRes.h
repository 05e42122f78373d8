#pragma once
// The two pictures a net map's style names: the logo over the map and the
// icon in its large buttons. A picture that cannot be loaded is left out.
#include <QImage>

class CNetMapStyle;

class CNetRes {
public:
    // The logo is reduced by a whole factor into 4 column widths x 90
    // pixels, the icon into 80 x 30.
    explicit CNetRes(const CNetMapStyle& style);

    // Null when the style names no readable picture.
    const QImage& GetLogo() const { return m_logo; }
    const QImage& GetIcon() const { return m_icon; }

private:
    QImage m_logo;
    QImage m_icon;
};
