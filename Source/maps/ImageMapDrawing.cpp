// The drawing helpers of CImageMap: pictures, shadows and texts.
#include "maps/ImageMap.h"

#include "foundation/BitmapFile.h"
#include "foundation/Error.h"
#include "foundation/PagePictures.h"
#include "foundation/PageStatus.h"
#include "platform/gfx/Filters.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Palette.h"
#include "platform/gfx/Text.h"
#include "site/model/Page.h"
#include "site/model/Web.h"

#include <array>

namespace {

// End ellipsis, no prefix characters, word breaks.
constexpr unsigned kPageTextFormat = gfx::DT_END_ELLIPSIS | gfx::DT_NOPREFIX | gfx::DT_WORDBREAK;

// Restores the pen and brush a helper changed.
class PenAndBrush {
public:
    // The current brush is read by selecting none and keeping what SelectBrush returns, then
    // selecting it straight back, so constructing the guard leaves the dc as it was.
    explicit PenAndBrush(gfx::Dc& dc)
        : m_dc(dc), m_pen(dc.GetPen()), m_brush(dc.SelectBrush(std::nullopt)) {
        dc.SelectBrush(m_brush);
    }
    // Pen and brush come back even when a helper returns early, so callers' drawing tools survive
    // any helper that takes a guard.
    ~PenAndBrush() {
        m_dc.SelectPen(m_pen);
        m_dc.SelectBrush(m_brush);
    }
    PenAndBrush(const PenAndBrush&) = delete;
    PenAndBrush& operator=(const PenAndBrush&) = delete;

private:
    gfx::Dc& m_dc;
    gfx::Pen m_pen;
    std::optional<gfx::Rgb> m_brush;
};

// The inside-frame pen keeps the whole stroke width within r, so a frame never spills past the
// picture. With no brush, the picture inside is not painted over.
void FrameInside(gfx::Dc& dc, const gfx::Rect& r, int width, gfx::Rgb color) {
    PenAndBrush keep(dc);
    dc.SelectPen({gfx::PenStyle::InsideFrame, width, color});
    dc.SelectBrush(std::nullopt);
    dc.Rectangle(r);
}

} // namespace

// The candidates are tried in order: the chosen page picture (index above zero and a picture list
// present), then the held picture, then the thumbnail on disk. After that, a document-type picture
// from the web replaces whatever was found.
QImage CImageMap::GetPageBitmap(const CPage& page, bool showErrors) const {
    QImage picture;
    const int index = page.GetPictureIndex();
    if (index > 0 && g_pagePictures) {
        picture = g_pagePictures->GetBitmap(index);
    } else if (page.GetPicState() == PicState::Held) {
        picture = page.GetPicture();
    } else if (page.GetPicState() == PicState::OnDisk) {
        // Read for this drawing only: the pages keep few pictures in memory.
        try {
            // A thumbnail that cannot be read leaves picture null; the page is then treated as
            // having no picture.
            CBitmapFile file;
            file.Load(GetRootMap()->GetThumbnailPath(page));
            picture = file.GetBitmap();
        } catch (const CError&) {
        }
    }
    if (g_theWeb)
        if (const QImage* document = g_theWeb->GetMimeBitmap(page.GetMimeType().View()))
            return *document;
    // Example: a page with OK status and a held picture returns that picture. With a bad status
    // and showErrors true, it gets the status placeholder even though it had a picture.
    if ((page.IsStatusOk() || !showErrors) && (page.GetPicState() != PicState::None || index != 0))
        return picture;
    return g_theWeb ? g_theWeb->GetStatusBitmap(LookupPageStatus(page.GetReportedStatus()).icon)
                    : QImage();
}

void CImageMap::PrepareDC(gfx::Dc& dc) const {
    dc.SetBkTransparent(true);
    // The font stays in map pixels on every device: a printer's mapping
    // scales it with the rest of the map.
    if (const CMapStyle* style = GetStyle())
        dc.SelectFont(gfx::MakeFont(style->GetLogFont()));
    dc.SetTextColor(gfx::GetSysColors().windowText);
}

void CImageMap::DrawBitmap(gfx::Dc& dc, const QImage& picture, const gfx::Rect& r, int frameWidth) {
    if (picture.isNull() || r.IsEmpty())
        return;
    // The same call DrawBlendedBitmap makes with its alpha, here at full strength.
    gfx::ShrinkBlt(dc, r, picture, 255);
    if (frameWidth > 0)
        FrameInside(dc, r, frameWidth, gfx::GetSysColors().windowText);
}

void CImageMap::DrawBlendedBitmap(gfx::Dc& dc, const QImage& picture, const gfx::Rect& r,
                                  int alpha) {
    if (picture.isNull() || r.IsEmpty() || alpha == 0)
        return;
    gfx::ShrinkBlt(dc, r, picture, alpha);
    const gfx::SysColors& colors = gfx::GetSysColors();
    // The one-pixel frame fades with the picture: its colour is the window-text colour mixed into
    // the window colour by the same alpha.
    FrameInside(dc, r, 1, gfx::BlendColor(colors.windowText, colors.window, alpha));
}

void CImageMap::DrawBitmap(gfx::Dc& dc, const QImage& picture, const gfx::Rect& r) {
    if (picture.isNull() || r.IsEmpty())
        return;
    // The copy is capped at r's size, so a larger picture is cut at r's right and bottom edges.
    gfx::CopyNonWhitePixels(dc, QPoint(r.left, r.top), QSize(r.Width(), r.Height()), picture);
}

void CImageMap::DrawShadow(const gfx::Rect& r, gfx::Dc& dc, int depth) {
    if (depth <= 0 || r.IsEmpty())
        return;
    // Four fills run from light to dark, each one pixel inside the last, so the shadow darkens
    // towards its middle.
    static constexpr std::array<uint32_t, 4> kShades{0xCCCCCC, 0x999999, 0x666666, 0x333333};
    PenAndBrush keep(dc);
    dc.SelectPen({gfx::PenStyle::Null, 0, {}});
    // Example: r (0,0,10,10), depth 3. The fills are (2,2,14,14), (3,3,13,13), (4,4,12,12) and
    // (5,5,11,11), the last and darkest drawn on top.
    gfx::Rect shade = r.Offset(depth, depth).Inflate(1, 1);
    for (const uint32_t colorRef : kShades) {
        dc.SelectBrush(gfx::FromColorRef(colorRef));
        // With the null pen only the fill is drawn, so the shades show no outline.
        dc.RoundRect(shade, 10, 10);
        shade = shade.Inflate(-1, -1);
    }
}

int CImageMap::DrawPageText(std::string_view text, unsigned format, gfx::Dc& dc, gfx::Rect r,
                            unsigned extraFormat) {
    // The shared flags are always added, so no caller can turn off the ellipsis or word breaking.
    // The result is DrawText's own.
    return dc.DrawText(text, r, format | extraFormat | kPageTextFormat);
}

void CImageMap::DrawTextHalo(const gfx::Rect& r, gfx::Dc& dc, std::string_view text,
                             unsigned format) {
    // The outline is one map pixel wide on every device: a printer's
    // mapping scales it with the text.
    const gfx::Rgb textColor = dc.SetTextColor(dc.GetBkColor());
    static constexpr std::array<std::array<int, 2>, 4> kOffsets{
        {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}};
    for (const auto& [dx, dy] : kOffsets)
        DrawPageText(text, format, dc, r.Offset(dx, dy));
    dc.SetTextColor(textColor);
    DrawPageText(text, format, dc, r);
}
