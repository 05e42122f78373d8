/*
 * Derives the hot and disabled versions of a tool bar strip pixel by pixel, once Create has set
 * the cell size. Load fills the three images, and GetCount and GetIcon read cells from them left
 * to right.
 */
#include "shell/AlphaImageList.h"

#include <QPixmap>

#include <cmath>

namespace {

constexpr QRgb kWhite = 0xFFFFFFu;

int Channel(double value) { return static_cast<int>(value); }

} // namespace

bool CAlphaImageList::Create(int width, int height) {
    // Cleared first, so a failed Create leaves the list empty until a later Create succeeds and
    // Load runs again.
    m_width = m_height = -1;
    m_normal = m_hot = m_disabled = QImage();
    if (width <= 0 || height <= 0)
        return false;
    m_width = width;
    m_height = height;
    return true;
}

QRgb CAlphaImageList::DisabledPixel(QRgb pixel) {
    const double y = 0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel);
    // For pure red (255, 0, 0), Y = 76.245 and sqrt(0.299) is about 0.547, which gives grey 139.
    const int grey = Channel(255.0 * std::sqrt(y / 255.0));
    return qRgba(grey, grey, grey, qAlpha(pixel));
}

QRgb CAlphaImageList::HotPixel(QRgb pixel) {
    // For c = 128, 0.502^1.4 is about 0.381, and times 255 that gives 97; 0 and 255 stay as they
    // are.
    const auto hot = [](int c) { return Channel(255.0 * std::pow(c / 255.0, 1.4)); };
    return qRgba(hot(qRed(pixel)), hot(qGreen(pixel)), hot(qBlue(pixel)), qAlpha(pixel));
}

bool CAlphaImageList::Load(const QImage& strip) {
    if (m_width <= 0 || strip.isNull() || strip.width() < m_width || strip.height() < m_height)
        return false;
    // Straight (not premultiplied) alpha, so that the colour maths sees the
    // colours themselves.
    const bool alpha = strip.hasAlphaChannel();
    m_normal = strip.convertToFormat(QImage::Format_ARGB32);
    m_hot = m_normal;
    m_disabled = m_normal;
    for (int y = 0; y < m_normal.height(); ++y) {
        auto* normal = reinterpret_cast<QRgb*>(m_normal.scanLine(y));
        auto* hot = reinterpret_cast<QRgb*>(m_hot.scanLine(y));
        auto* disabled = reinterpret_cast<QRgb*>(m_disabled.scanLine(y));
        for (int x = 0; x < m_normal.width(); ++x) {
            // Only strips without alpha treat white as transparent; each such pixel becomes
            // transparent white in all three images.
            if (!alpha && (normal[x] & kWhite) == kWhite) {
                normal[x] = hot[x] = disabled[x] = qRgba(255, 255, 255, 0);
                continue;
            }
            hot[x] = HotPixel(normal[x]);
            disabled[x] = DisabledPixel(normal[x]);
        }
    }
    return true;
}

// A strip 100 wide with cells 16 wide holds 6 cells, and its last 4 columns are never shown.
int CAlphaImageList::GetCount() const { return m_width > 0 ? m_normal.width() / m_width : 0; }

QIcon CAlphaImageList::GetIcon(int index) const {
    QIcon icon;
    if (index < 0 || index >= GetCount())
        return icon;
    const QRect cell(index * m_width, 0, m_width, m_height);
    icon.addPixmap(QPixmap::fromImage(m_normal.copy(cell)), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(m_hot.copy(cell)), QIcon::Active);
    icon.addPixmap(QPixmap::fromImage(m_disabled.copy(cell)), QIcon::Disabled);
    return icon;
}
