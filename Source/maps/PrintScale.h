#pragma once
// Turning a page setup into a printer mapping: the texts of header and
// footer fields, the scale and the map's place on the sheet.
#include "platform/gfx/Rect.h"

#include <QSize>

#include <ctime>
#include <string>

namespace gfx {
class Dc;
}
class CPageSetup;
struct CPrintInfo;

// The text of one header or footer field on the page info is printing; now
// is the time dates show.
std::string FormatHeaderFooterField(const CPrintInfo& info, int field, std::time_t now);

// Sets dc up to print a map at the page setup's scale (fitting the print
// area, or mapSize when there is none, into printable) on a printer of
// dpiX dots per inch; returns the scale in effect, in percent.
int SetPrintScale(const CPageSetup& setup, int dpiX, const gfx::Rect& printable, QSize mapSize,
                  gfx::Dc& dc);

// Places drawing (in logical units of dc) on the sheet inside printable by
// the alignments, through the viewport origin.
void AlignPrintOrigin(const gfx::Rect& drawing, const gfx::Rect& printable, gfx::Dc& dc, int hAlign,
                      int vAlign);
