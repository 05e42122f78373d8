/*
 * Turns a page setup into a printer mapping. It gives the header and footer texts, sets an
 * isotropic scale from a percent or by fitting to the page, and sets a viewport origin that aligns
 * the scaled map within the printable area. AlignPrintOrigin measures the drawing through the
 * mapping, so SetPrintScale must run first.
 */
#include "maps/PrintScale.h"

#include "maps/PageSetup.h"
#include "maps/PrintInfo.h"
#include "platform/gfx/Dc.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// strftime returns 0 when the text does not fit in the 64 bytes. In that case the result is an
// empty string.
std::string FormatLocalDate(bool withTime, std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    const std::size_t length = withTime
                                   ? std::strftime(text, sizeof text, "%d %b %Y, %H:%M", &local)
                                   : std::strftime(text, sizeof text, "%d %b %Y", &local);
    return std::string(text, length);
}

} // namespace

std::string FormatHeaderFooterField(const CPrintInfo& info, int field, std::time_t now) {
    switch (field) {
    case CPageSetup::kFieldTitle: return info.title;
    case CPageSetup::kFieldFileName: return info.fileName;
    case CPageSetup::kFieldDate: return FormatLocalDate(false, now);
    case CPageSetup::kFieldDateTime: return FormatLocalDate(true, now);
    case CPageSetup::kFieldPageOfPages:
        return "Page " + std::to_string(info.curPage) + " of " + std::to_string(info.maxPage);
    default: return {};
    }
}

int SetPrintScale(const CPageSetup& setup, int dpiX, const gfx::Rect& printable, QSize mapSize,
                  gfx::Dc& dc) {
    // Printer dots per map pixel at 100 percent: 80 map pixels to the inch.
    const double unit = dpiX > 0 ? dpiX * 3 / 240.0 : 1.0;
    // b is printer dots per map pixel times the percent. With dpiX 600, unit is 600 * 3 / 240 =
    // 7.5, and at 100 % b is 750.
    double b = unit * 100;
    if (setup.scale < 0) {
        // An empty print area stands for none; a map of no size prints at 100 %.
        const bool area = setup.printArea && !setup.printArea->IsEmpty();
        const int width = area ? setup.printArea->Width() : mapSize.width();
        const int height = area ? setup.printArea->Height() : mapSize.height();
        // Example: printable 4800 x 6000 and map 960 x 800 give min(5, 7.5) * 100 = 500, a scale
        // of 500 / 7.5 = 66 %.
        if (width > 0 && height > 0)
            b = std::min(double(printable.Width()) / width, double(printable.Height()) / height) *
                100;
    } else {
        b = unit * std::clamp(setup.scale, CPageSetup::kMinScale, CPageSetup::kMaxScale);
    }
    // 1000 logical units map to b * 10 dots, so one tenth of b survives the int conversion. The
    // clamp keeps the extent at least 1 and keeps the conversion within int.
    const double extent = std::clamp(b * 10, 1.0, double(std::numeric_limits<int>::max() / 2));
    const int d = int(extent);
    dc.SetMapMode(gfx::MapMode::Isotropic);
    dc.SetWindowExt(QSize(1000, 1000));
    dc.SetViewportExt(QSize(d, d));
    // Truncates: b 750 with unit 7.5 returns 100, and b 500 returns 66.
    return int(b / unit);
}

void AlignPrintOrigin(const gfx::Rect& drawing, const gfx::Rect& printable, gfx::Dc& dc, int hAlign,
                      int vAlign) {
    // The drawing's size in printer dots, through the scale that SetPrintScale set.
    const QSize size = dc.LpToDp(QSize(drawing.Width(), drawing.Height()));
    const auto place = [](int align, int start, int end, int length) {
        switch (align) {
        case CPageSetup::kAlignStart: return start;
        // Centre example: left 100, right 4900, length 3000 gives 100 + (4800 - 3000) / 2 = 1000.
        // A drawing wider than the area gets an origin before its start.
        case CPageSetup::kAlignCentre: return start + (end - start - length) / 2;
        case CPageSetup::kAlignEnd: return end - length;
        // An unknown alignment puts that edge at device 0.
        default: return 0;
        }
    };
    dc.SetViewportOrg(QPoint(place(hAlign, printable.left, printable.right, size.width()),
                             place(vAlign, printable.top, printable.bottom, size.height())));
}
