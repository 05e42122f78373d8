#pragma once
// The program's current printer: the one QPrinter that print jobs, the
// preview and the page-setup dialog use, set from a page setup's stored
// settings. Where no system printer is installed it is a PDF file printer,
// so that previews and printing work on any machine.
#include "maps/PrinterBlocks.h"

#include <QPageSize>
#include <QStringList>

class CPageSetup;
class QPrinter;

// Whether the system has printers to print on.
bool HasSystemPrinters();
// The paper a new setup gets: Letter where the locale measures in inches, else A4.
QPageSize::PageSizeId DefaultPaperSize();

// Makes the page setup's printer the current printer: its printer (the PDF
// file printer when it named that, or when the one it names is gone), paper,
// orientation and source. A page setup without settings gives the system's
// default printer and the default paper.
void SelectPrinter(const CPageSetup& setup, QPrinter& printer);
void ApplyPrinterSettings(const PrinterSettings& settings, QPrinter& printer);
// What the printer is set to, as a page setup stores it.
PrinterSettings ReadPrinterSettings(const QPrinter& printer);
// Stores the printer's settings in the page setup.
void StorePrinterSettings(const QPrinter& printer, CPageSetup& setup);
