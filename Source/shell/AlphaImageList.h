#pragma once
// The three picture lists a tool bar needs (normal, hot, disabled) made
// from one strip of equal cells: the hot pictures darker, the disabled ones
// grey. A strip without alpha takes pure white as its transparent colour
// and leaves it white; a strip with alpha keeps it and changes every pixel.
#include <QIcon>
#include <QImage>
#include <QRgb>

class CAlphaImageList {
public:
    // Forgets the lists; false for a cell without area.
    bool Create(int width, int height);
    // False before Create, or for a strip that is null or narrower than a cell.
    bool Load(const QImage& strip);

    int GetCount() const;
    const QImage& GetNormal() const { return m_normal; }
    const QImage& GetHot() const { return m_hot; }
    const QImage& GetDisabled() const { return m_disabled; }
    // Cell index as an icon: normal, active (hot) and disabled modes.
    QIcon GetIcon(int index) const;

    // trunc(255 * sqrt(Y / 255)) in every channel, Y = 0.299 R + 0.587 G + 0.114 B.
    static QRgb DisabledPixel(QRgb pixel);
    // trunc(255 * (c / 255)^1.4) in each colour channel.
    static QRgb HotPixel(QRgb pixel);

private:
    int m_width = -1;
    int m_height = -1;
    QImage m_normal;
    QImage m_hot;
    QImage m_disabled;
};
