#pragma once
// A drawing context in the shape of the Windows device context that the
// map, print and picture code draws on: mapping modes, a current pen, brush and font, text and
// background colours, a clip region in device units and a stack of saved
// states, over a QPainter on a picture or a printer.
//
// Semantics kept: rectangles are half-open (right and bottom outside);
// pens of width 0 are one device pixel wide whatever the scale; lines leave
// out their last point; a Rectangle with the null pen fills one unit short
// on the right and bottom; inside-frame pens stay inside the rectangle;
// polygons fill by the alternate (even-odd) rule.
#include "platform/gfx/Palette.h"
#include "platform/gfx/Rect.h"

#include <QFont>
#include <QPainter>
#include <QRegion>
#include <QTransform>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace gfx {

enum class MapMode { Text, Isotropic, Anisotropic };

enum class PenStyle { Null, Solid, Dot, InsideFrame };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 0; // 0: one device pixel
    Rgb color{};
};

class Dc {
public:
    // Draws on a 32-bit picture (RGB32 or ARGB32) at the given resolution.
    // Text is not anti-aliased, so that it stays crisp after the reduction
    // to the fixed palette.
    explicit Dc(QImage& image, int dpi = 96);
    // Draws through a painter the caller owns (printer, preview); the
    // painter's own transform is the device space below the mapping mode.
    Dc(QPainter& painter, int dpiX, int dpiY, bool previewDc = false);
    ~Dc();
    Dc(const Dc&) = delete;
    Dc& operator=(const Dc&) = delete;

    QPainter& Painter() { return *m_painter; }
    int LogPixelsX() const { return m_dpiX; }
    int LogPixelsY() const { return m_dpiY; }
    bool IsPreviewDc() const { return m_preview; }
    QSize DeviceSize() const;

    // Saves everything below; Restore returns to the last saved state.
    void Save();
    void Restore();

    MapMode GetMapMode() const { return m_state.mapMode; }
    bool IsMmText() const { return m_state.mapMode == MapMode::Text; }
    void SetMapMode(MapMode mode);
    void SetWindowOrg(QPoint org);
    void SetWindowExt(QSize ext);
    void SetViewportOrg(QPoint org);
    void SetViewportExt(QSize ext);
    void OffsetViewportOrg(int dx, int dy);
    QPoint GetViewportOrg() const { return m_state.viewportOrg; }
    QPoint LpToDp(QPoint p) const;
    QSize LpToDp(QSize s) const;
    // Device units per logical unit, horizontally.
    double DeviceUnitsPerLogical() const;

    Rgb SetTextColor(Rgb color);
    Rgb GetTextColor() const { return m_state.textColor; }
    Rgb SetBkColor(Rgb color);
    Rgb GetBkColor() const { return m_state.bkColor; }
    // Transparent: text is drawn without filling its cell.
    bool SetBkTransparent(bool transparent);

    Pen SelectPen(const Pen& pen);
    const Pen& GetPen() const { return m_state.pen; }
    // No colour: the hollow brush.
    std::optional<Rgb> SelectBrush(std::optional<Rgb> brush);
    QFont SelectFont(const QFont& font);
    const QFont& GetFont() const { return m_state.font; }

    void FillRect(const Rect& r, Rgb color);
    // A one-unit border inside the rectangle.
    void FrameRect(const Rect& r, Rgb color);
    // Outlined with the pen, filled with the brush.
    void Rectangle(const Rect& r);
    void RoundRect(const Rect& r, int cornerWidth, int cornerHeight);
    void Polygon(std::span<const QPoint> points);
    void Polyline(std::span<const QPoint> points);
    void MoveTo(QPoint p) { m_state.position = p; }
    void LineTo(QPoint p);
    // One device pixel at the logical point.
    void SetPixel(QPoint p, Rgb color);

    void ExcludeClipRect(const Rect& r);
    void IntersectClipRect(const Rect& r);

    QSize TextExtent(std::string_view utf8) const;
    // The font's height plus its external leading.
    int TextHeightWithLeading() const;
    // Text with its top-left corner at p.
    void TextOut(QPoint p, std::string_view utf8);
    // Text laid out in r by the DT_ format bits (Text.h). Returns the
    // height of the text, or with DT_VCENTER or DT_BOTTOM the distance from
    // r.top to its bottom. DT_CALCRECT measures into r without drawing.
    int DrawText(std::string_view utf8, Rect& r, unsigned format);

    // The source part of a picture copied into the destination rectangle;
    // smooth stretching averages, otherwise pixels are repeated or dropped.
    void DrawImage(const Rect& destination, const QImage& image, const QRect& source, bool smooth);

private:
    struct State {
        MapMode mapMode = MapMode::Text;
        QPoint windowOrg, viewportOrg;
        QSize windowExt{1, 1}, viewportExt{1, 1};
        Rgb textColor{0, 0, 0};
        Rgb bkColor{0xFF, 0xFF, 0xFF};
        bool bkTransparent = false;
        Pen pen;
        std::optional<Rgb> brush = Rgb{0xFF, 0xFF, 0xFF};
        QFont font;
        QPoint position;
        std::optional<QRegion> clip; // device units; none: the whole device
    };

    void ApplyTransform();
    void ApplyClip();
    QTransform LogicalToDevice() const;
    QRect DeviceRect(const Rect& r) const;
    QPen MakeQPen() const;
    // The current pen and brush into the painter, for outlined and filled shapes.
    void ApplyPenAndBrush();

    std::optional<QPainter> m_ownPainter;
    QPainter* m_painter;
    QTransform m_base; // the caller's transform: device units below the mapping mode
    std::optional<QRegion> m_baseClip; // the caller's clip, in device units
    int m_dpiX, m_dpiY;
    bool m_preview;
    bool m_textAntialias;
    State m_state;
    std::vector<State> m_saved;
};

} // namespace gfx
