/*
 * Implements a Windows-style device context over a QPainter, either one it owns on a picture or
 * one the caller lends. Each mapping setter changes m_state and calls ApplyTransform, which gives
 * the painter the logical-to-device mapping composed with the caller's base transform m_base. Clip
 * changes are kept in device units in m_state.clip, and ApplyClip installs them, intersected with
 * the caller's clip. Save and Restore copy the whole State, so pen, brush, font, colours, position
 * and clip return together. Drawing calls read the current State and push the pen, brush or font
 * into the painter just before they draw.
 */
#include "platform/gfx/Dc.h"

#include "platform/gfx/Text.h"

#include <QFontMetrics>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <utility>

namespace gfx {

namespace {

// The clip region that stands for "everything" when a part is excluded.
const QRect kEverything(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25);

QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

// A zero window extent would divide by zero, so that axis maps at scale 1.
double Scale(int viewport, int window) {
    return window == 0 ? 1.0 : static_cast<double>(viewport) / window;
}

} // namespace

// m_ownPainter is declared before m_painter, so it already exists when m_painter takes its
// address; m_base stays the identity, so device units are the picture's pixels.
Dc::Dc(QImage& image, int dpi)
    : m_ownPainter(std::in_place, &image), m_painter(&*m_ownPainter), m_dpiX(dpi), m_dpiY(dpi),
      m_preview(false), m_textAntialias(false) {
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    ApplyTransform();
}

// The painter is saved here and restored in the destructor, so the caller gets its transform, clip
// and pen back unchanged.
Dc::Dc(QPainter& painter, int dpiX, int dpiY, bool previewDc)
    : m_painter(&painter), m_base(painter.worldTransform()), m_dpiX(dpiX), m_dpiY(dpiY),
      m_preview(previewDc), m_textAntialias(true) {
    m_painter->save();
    // Only an active clip is recorded; without one, ApplyClip may switch clipping off entirely.
    if (m_painter->hasClipping())
        m_baseClip = m_painter->clipRegion();
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    ApplyTransform();
}

Dc::~Dc() {
    if (!m_ownPainter)
        m_painter->restore(); // the caller's painter as it was
}

QSize Dc::DeviceSize() const {
    const QPaintDevice* device = m_painter->device();
    return device ? QSize(device->width(), device->height()) : QSize();
}

// The painter is not touched, because it already reflects the state being saved.
void Dc::Save() { m_saved.push_back(m_state); }

// A Restore with nothing saved is ignored; both transform and clip are reapplied because the
// restored State may differ in either.
void Dc::Restore() {
    if (m_saved.empty())
        return;
    m_state = std::move(m_saved.back());
    m_saved.pop_back();
    ApplyTransform();
    ApplyClip();
}

void Dc::SetMapMode(MapMode mode) {
    m_state.mapMode = mode;
    // Text mode resets both extents to 1 by 1, and the extent setters ignore calls while it is
    // active, so a later switch of mode starts from unit scale.
    if (mode == MapMode::Text) {
        m_state.windowExt = {1, 1};
        m_state.viewportExt = {1, 1};
    }
    ApplyTransform();
}

void Dc::SetWindowOrg(QPoint org) {
    m_state.windowOrg = org;
    ApplyTransform();
}

void Dc::SetWindowExt(QSize ext) {
    if (IsMmText())
        return; // the text mode's extents are fixed
    m_state.windowExt = ext;
    ApplyTransform();
}

void Dc::SetViewportOrg(QPoint org) {
    m_state.viewportOrg = org;
    ApplyTransform();
}

void Dc::SetViewportExt(QSize ext) {
    if (IsMmText())
        return;
    m_state.viewportExt = ext;
    ApplyTransform();
}

void Dc::OffsetViewportOrg(int dx, int dy) { SetViewportOrg(m_state.viewportOrg + QPoint(dx, dy)); }

// Per axis, device = viewportOrg + (logical - windowOrg) * viewportExt / windowExt. Example:
// window origin x 100, window extent 1000, viewport extent 500, viewport origin x 10: logical x
// 300 maps to 10 + 200 * 0.5 = 110.
QTransform Dc::LogicalToDevice() const {
    double sx = Scale(m_state.viewportExt.width(), m_state.windowExt.width());
    double sy = Scale(m_state.viewportExt.height(), m_state.windowExt.height());
    if (m_state.mapMode == MapMode::Text) {
        sx = sy = 1;
    } else if (m_state.mapMode == MapMode::Isotropic) {
        // One unit is as long on both axes: the smaller scale wins.
        const double s = std::min(std::abs(sx), std::abs(sy));
        // copysign keeps each axis's direction, so a flipped axis stays flipped: sx 2 and sy -0.5
        // become 0.5 and -0.5.
        sx = std::copysign(s, sx);
        sy = std::copysign(s, sy);
    }
    return QTransform(sx, 0, 0, sy, m_state.viewportOrg.x() - m_state.windowOrg.x() * sx,
                      m_state.viewportOrg.y() - m_state.windowOrg.y() * sy);
}

QPoint Dc::LpToDp(QPoint p) const {
    const QPointF d = LogicalToDevice().map(QPointF(p));
    return {static_cast<int>(std::lround(d.x())), static_cast<int>(std::lround(d.y()))};
}

// Sizes use only the scale, not the origins, and come out positive even on a flipped axis.
QSize Dc::LpToDp(QSize s) const {
    const QTransform t = LogicalToDevice();
    return {static_cast<int>(std::lround(std::abs(s.width() * t.m11()))),
            static_cast<int>(std::lround(std::abs(s.height() * t.m22())))};
}

double Dc::DeviceUnitsPerLogical() const { return std::abs(LogicalToDevice().m11()); }

// QTransform composes left to right, so the mapping applies first and the caller's base after.
void Dc::ApplyTransform() { m_painter->setWorldTransform(LogicalToDevice() * m_base); }

// The region is set while the world transform is only m_base, because the stored clip is in device
// units and the painter maps a clip through its current transform; the mapping is put back
// afterwards.
void Dc::ApplyClip() {
    std::optional<QRegion> clip = m_state.clip;
    if (m_baseClip)
        clip = clip ? clip->intersected(*m_baseClip) : *m_baseClip;
    m_painter->setWorldTransform(m_base);
    if (clip)
        m_painter->setClipRegion(*clip, Qt::ReplaceClip);
    else
        m_painter->setClipping(false);
    ApplyTransform();
}

// Edges are rounded separately and the sizes are taken from the rounded edges; mapRect gives a
// normalised rectangle even on a flipped axis.
QRect Dc::DeviceRect(const Rect& r) const {
    const QRectF d = LogicalToDevice().mapRect(QRectF(r.left, r.top, r.Width(), r.Height()));
    const int left = static_cast<int>(std::lround(d.left())),
              top = static_cast<int>(std::lround(d.top()));
    return QRect(left, top, static_cast<int>(std::lround(d.right())) - left,
                 static_cast<int>(std::lround(d.bottom())) - top);
}

// With no clip yet, the excluded part is cut from a huge rectangle that stands for the whole
// device.
void Dc::ExcludeClipRect(const Rect& r) {
    m_state.clip = m_state.clip.value_or(QRegion(kEverything)).subtracted(QRegion(DeviceRect(r)));
    ApplyClip();
}

void Dc::IntersectClipRect(const Rect& r) {
    m_state.clip = m_state.clip.value_or(QRegion(kEverything)).intersected(QRegion(DeviceRect(r)));
    ApplyClip();
}

Rgb Dc::SetTextColor(Rgb color) { return std::exchange(m_state.textColor, color); }
Rgb Dc::SetBkColor(Rgb color) { return std::exchange(m_state.bkColor, color); }
bool Dc::SetBkTransparent(bool transparent) {
    return std::exchange(m_state.bkTransparent, transparent);
}
Pen Dc::SelectPen(const Pen& pen) { return std::exchange(m_state.pen, pen); }
std::optional<Rgb> Dc::SelectBrush(std::optional<Rgb> brush) {
    return std::exchange(m_state.brush, brush);
}

// The stored copy gets the context's anti-aliasing strategy: none on a picture, preferred through
// a caller's painter.
QFont Dc::SelectFont(const QFont& font) {
    QFont selected = font;
    selected.setStyleStrategy(m_textAntialias ? QFont::PreferAntialias : QFont::NoAntialias);
    return std::exchange(m_state.font, selected);
}

QPen Dc::MakeQPen() const {
    const Pen& pen = m_state.pen;
    if (pen.style == PenStyle::Null)
        return Qt::NoPen;
    // Width 0 is one device pixel at any scale; wider pens scale.
    QPen q(ToQColor(pen.color), pen.width <= 0 ? 0 : pen.width);
    // A cosmetic pen ignores the world transform, which keeps width 0 at one device pixel.
    q.setCosmetic(pen.width <= 0);
    q.setCapStyle(Qt::FlatCap); // lines leave out their last point
    q.setJoinStyle(Qt::MiterJoin);
    // Only thin dotted pens get the dash pattern; wider dotted pens draw solid.
    if (pen.style == PenStyle::Dot && pen.width <= 1)
        q.setDashPattern({3, 3});
    return q;
}

void Dc::ApplyPenAndBrush() {
    m_painter->setPen(MakeQPen());
    m_painter->setBrush(m_state.brush ? QBrush(ToQColor(*m_state.brush)) : QBrush(Qt::NoBrush));
}

// fillRect neither uses nor changes the painter's pen and brush.
void Dc::FillRect(const Rect& r, Rgb color) {
    if (!r.IsEmpty())
        m_painter->fillRect(QRectF(r.left, r.top, r.Width(), r.Height()), ToQColor(color));
}

// Full-width top and bottom rows, then the sides between them, so no corner is painted twice;
// (0,0,4,3) paints rows y 0 and y 2, then x 0 and x 3 at y 1.
void Dc::FrameRect(const Rect& r, Rgb color) {
    if (r.IsEmpty())
        return;
    FillRect({r.left, r.top, r.right, r.top + 1}, color);
    FillRect({r.left, r.bottom - 1, r.right, r.bottom}, color);
    FillRect({r.left, r.top + 1, r.left + 1, r.bottom - 1}, color);
    FillRect({r.right - 1, r.top + 1, r.right, r.bottom - 1}, color);
}

void Dc::Rectangle(const Rect& r) {
    if (r.IsEmpty())
        return;
    const Pen& pen = m_state.pen;
    if (pen.style == PenStyle::InsideFrame && pen.width >= 1) {
        // The band is capped at half of each side, rounded up, so it stays inside the rectangle:
        // width 5 on a 6 by 3 rectangle gives w 2.
        const int w = std::min({pen.width, (r.Width() + 1) / 2, (r.Height() + 1) / 2});
        if (m_state.brush)
            FillRect(r.Inflate(-w, -w), *m_state.brush);
        FillRect({r.left, r.top, r.right, r.top + w}, pen.color);
        FillRect({r.left, r.bottom - w, r.right, r.bottom}, pen.color);
        FillRect({r.left, r.top + w, r.left + w, r.bottom - w}, pen.color);
        FillRect({r.right - w, r.top + w, r.right, r.bottom - w}, pen.color);
        return;
    }
    if (pen.style == PenStyle::Null) {
        if (m_state.brush)
            FillRect({r.left, r.top, r.right - 1, r.bottom - 1}, *m_state.brush);
        return;
    }
    ApplyPenAndBrush();
    // The rectangle is one unit smaller in each size, so the outline stays inside the half-open
    // bounds.
    m_painter->drawRect(QRectF(r.left, r.top, r.Width() - 1, r.Height() - 1));
}

void Dc::RoundRect(const Rect& r, int cornerWidth, int cornerHeight) {
    if (r.IsEmpty())
        return;
    ApplyPenAndBrush();
    // The corner sizes are ellipse diameters, and Qt takes radii, hence the halves.
    m_painter->drawRoundedRect(QRectF(r.left, r.top, r.Width() - 1, r.Height() - 1),
                               cornerWidth / 2.0, cornerHeight / 2.0);
}

void Dc::Polygon(std::span<const QPoint> points) {
    if (points.size() < 2)
        return;
    ApplyPenAndBrush();
    m_painter->drawPolygon(points.data(), static_cast<int>(points.size()), Qt::OddEvenFill);
}

void Dc::Polyline(std::span<const QPoint> points) {
    if (points.size() < 2 || m_state.pen.style == PenStyle::Null)
        return;
    m_painter->setPen(MakeQPen());
    m_painter->drawPolyline(points.data(), static_cast<int>(points.size()));
}

void Dc::LineTo(QPoint p) {
    if (m_state.pen.style != PenStyle::Null) {
        m_painter->setPen(MakeQPen());
        m_painter->drawLine(m_state.position, p);
    }
    // The current position moves even when the null pen draws nothing.
    m_state.position = p;
}

// The point is mapped and rounded first, then filled under m_base alone, so the pixel does not
// grow with the mapping's scale.
void Dc::SetPixel(QPoint p, Rgb color) {
    const QPoint d = LpToDp(p);
    m_painter->setWorldTransform(m_base);
    m_painter->fillRect(QRect(d, QSize(1, 1)), ToQColor(color));
    ApplyTransform();
}

QSize Dc::TextExtent(std::string_view utf8) const {
    const QFontMetrics fm(m_state.font);
    return {
        fm.horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))),
        fm.height()};
}

int Dc::TextHeightWithLeading() const {
    const QFontMetrics fm(m_state.font);
    return fm.height() + std::max(0, fm.leading());
}

// p is the cell's top-left corner, so the baseline is drawn ascent below it; an opaque background
// fills advance width by font height first.
void Dc::TextOut(QPoint p, std::string_view utf8) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const QFontMetrics fm(m_state.font);
    if (!m_state.bkTransparent)
        FillRect({p.x(), p.y(), p.x() + fm.horizontalAdvance(text), p.y() + fm.height()},
                 m_state.bkColor);
    m_painter->setFont(m_state.font);
    m_painter->setPen(ToQColor(m_state.textColor));
    m_painter->drawText(QPoint(p.x(), p.y() + fm.ascent()), text);
}

int Dc::DrawText(std::string_view utf8, Rect& r, unsigned format) {
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const QFontMetrics fm(m_state.font);
    const TextLayout layout = LayoutText(fm, text, r.Width(), format);
    const int lineHeight = fm.height();
    // Every laid-out line is one font height tall.
    const int total = lineHeight * static_cast<int>(layout.lines.size());
    const bool singleLine = format & DT_SINGLELINE;

    if (format & DT_CALCRECT) {
        // Wrapped text keeps the box's width unless a word is wider and
        // may not be cut; other text takes its own width.
        if (!(format & DT_WORDBREAK) || singleLine)
            r.right = r.left + layout.widest;
        else if (!(format & DT_END_ELLIPSIS) && layout.widest > r.Width())
            r.right = r.left + layout.widest;
        r.bottom = r.top + total;
        return total;
    }

    int y = r.top;
    if (singleLine && (format & DT_VCENTER))
        y = r.top + (r.Height() - lineHeight) / 2;
    else if (singleLine && (format & DT_BOTTOM))
        y = r.bottom - lineHeight;
    const int start = y;

    // The painter's own state is saved so the clip and font set here do not reach later drawing.
    m_painter->save();
    if (!(format & DT_NOCLIP))
        m_painter->setClipRect(QRectF(r.left, r.top, r.Width(), r.Height()), Qt::IntersectClip);
    m_painter->setFont(m_state.font);
    for (const TextLine& line : layout.lines) {
        int x = r.left;
        if (format & DT_CENTER)
            x = r.left + (r.Width() - line.width) / 2;
        else if (format & DT_RIGHT)
            x = r.right - line.width;
        if (!m_state.bkTransparent)
            FillRect({x, y, x + line.width, y + lineHeight}, m_state.bkColor);
        m_painter->setPen(ToQColor(m_state.textColor));
        m_painter->drawText(QPoint(x, y + fm.ascent()), line.text);
        y += lineHeight;
    }
    m_painter->restore();
    // A line centred in a box 30 high returns 9 + 12 = 21, counted from r.top; otherwise the
    // height of the lines drawn is returned.
    return singleLine && (format & (DT_VCENTER | DT_BOTTOM)) ? y - r.top : y - start;
}

// Smooth stretching is switched on only for this draw, then switched off again.
void Dc::DrawImage(const Rect& destination, const QImage& image, const QRect& source, bool smooth) {
    if (destination.IsEmpty() || image.isNull())
        return;
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    m_painter->drawImage(
        QRectF(destination.left, destination.top, destination.Width(), destination.Height()), image,
        QRectF(source));
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
}

} // namespace gfx
