/*
 * Paints a small picture of the sheet from the dialog's current choices, reading everything from
 * the dialog through its getters each time it repaints. paintEvent scales the paper to the widget,
 * draws the sheet, its shadow and the printer's reach, then hands that reach to DrawMap. It
 * finishes with a short line for each header and footer field in use. DrawMap either draws grey
 * text lines or sets up a device context at the sample's own resolution and runs the map's print
 * scaling and alignment on it, so the preview lands where printing would put it.
 */
#include "dialogs/PageSetupSample.h"

#include "dialogs/PageSetupDlg.h"
#include "dialogs/PosGrid.h"
#include "maps/PrintScale.h"
#include "maps/SiteMap.h"
#include "platform/gfx/Dc.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kMarkLength = 15;
constexpr int kMarkInset = 4;
constexpr int kMapShrink = 33;
constexpr int kTextLineGap = 6;

} // namespace

CPageSetupSample::CPageSetupSample(const CPageSetupDlg& dialog, QWidget* parent)
    : QWidget(parent), m_dialog(dialog) {
    // The widget never shrinks below its preferred 180 x 220.
    setMinimumSize(sizeHint());
}

void CPageSetupSample::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QRectF paper = m_dialog.PaperRect();
    // Nothing is drawn on the sheet for a paper with no area; only the background is filled.
    if (paper.width() <= 0 || paper.height() <= 0)
        return;
    // The sheet in proportion, as large as the sample allows.
    const double scale = std::min((width() - 10) / paper.width(), (height() - 10) / paper.height());
    const QSize sheetSize(int(paper.width() * scale), int(paper.height() * scale));
    // Centres the sheet in the widget.
    const QRect sheet(
        QPoint((width() - sheetSize.width()) / 2, (height() - sheetSize.height()) / 2), sheetSize);
    // Offsetting the dark copy by 3 pixels makes the shadow show below and to the right of the
    // white sheet.
    painter.fillRect(sheet.translated(3, 3), Qt::darkGray);
    painter.fillRect(sheet, Qt::white);
    painter.setPen(Qt::black);
    // The outline is one pixel smaller because drawRect reaches one pixel past the rectangle's
    // width and height.
    painter.drawRect(sheet.adjusted(0, 0, -1, -1));
    const QRectF reach = m_dialog.PrintableRect();
    // The reach is in points from the paper's corner, so it is scaled like the sheet and moved to
    // the sheet's origin.
    const QRect printable(sheet.left() + int(reach.left() * scale),
                          sheet.top() + int(reach.top() * scale), int(reach.width() * scale),
                          int(reach.height() * scale));
    if (printable.width() <= 0 || printable.height() <= 0)
        return;
    // The sample's dots per inch: its sheet against the paper's 72 points an inch.
    DrawMap(painter, printable, scale * 72);
    painter.setPen(Qt::black);
    // The left, centre and right start of a mark, matching the three positions of each band.
    const int xs[3] = {printable.left() + kMarkInset,
                       (printable.right() + printable.left() - kMarkLength) / 2,
                       printable.right() - kMarkLength - kMarkInset};
    // Fields 0 to 2 mark the top of the reach and 3 to 5 its bottom; a field set to none gets no
    // mark.
    for (int i = 0; i < 6; ++i) {
        if (m_dialog.FieldCode(i) == CPageSetup::kFieldNone)
            continue;
        const int y = i < 3 ? printable.top() + kMarkInset : printable.bottom() - kMarkInset;
        painter.drawLine(xs[i % 3], y, xs[i % 3] + kMarkLength, y);
    }
}

void CPageSetupSample::DrawMap(QPainter& painter, const QRect& printable, double dotsPerInch) {
    // The clip keeps the preview inside the printer's reach; every return restores the painter so
    // the clip does not outlast this call.
    painter.save();
    painter.setClipRect(printable);
    CSiteMap& map = m_dialog.Map();
    if (!map.CanScalePrint()) {
        // Text maps: lines of text in grey.
        painter.setPen(Qt::lightGray);
        for (int y = printable.top() + 2 * kTextLineGap; y < printable.bottom() - kTextLineGap;
             y += kTextLineGap)
            painter.drawLine(printable.left() + kTextLineGap, y,
                             printable.left() + printable.width() * 2 / 3, y);
        painter.restore();
        return;
    }
    // A drawn map with an empty image has nothing to place.
    const QSize image = map.GetImageSize();
    if (image.isEmpty()) {
        painter.restore();
        return;
    }
    CPageSetup setup = map.GetPageSetup();
    // A copy of the map's setup is changed, not the map's own. While the scale field is invalid
    // the sample shows the map fitted to the page.
    setup.scale = m_dialog.ScaleOrFit() == 0 ? CPageSetup::kFitToPage : m_dialog.ScaleOrFit();
    // The resolution is at least 1, so a tiny sample still gives a usable context.
    const int dpi = std::max(1, int(dotsPerInch));
    gfx::Dc dc(painter, dpi, dpi, true);
    // The area's right and bottom are one past the QRect's, which counts them inclusively.
    const gfx::Rect area{printable.left(), printable.top(), printable.right() + 1,
                         printable.bottom() + 1};
    SetPrintScale(setup, dpi, area, image, dc);
    const gfx::Rect bounds{0, 0, image.width(), image.height()};
    // Places the map in the reach by the grid's column and row, as printing does.
    AlignPrintOrigin(bounds, area, dc, m_dialog.Grid().Column(), m_dialog.Grid().Row());
    map.DrawPreview(dc, {0, kMapShrink, image.width(), image.height() - kMapShrink});
    painter.restore();
}
