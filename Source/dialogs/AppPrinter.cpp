/*
 * Converts printer settings between the stored page-setup blocks and a QPrinter.
 * ApplyPrinterSettings chooses between a system printer and PDF output, then sets paper size,
 * orientation and paper source. ReadPrinterSettings reads the same fields back. SelectPrinter and
 * StorePrinterSettings wrap these two with the decoding and encoding of the blocks.
 */
#include "dialogs/AppPrinter.h"

#include "maps/PageSetup.h"

#include <QLocale>
#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

namespace {

// Tenths of a millimetre, as the stored blocks count them.
QSizeF TenthsToMillimetres(int width, int length) { return QSizeF(width / 10.0, length / 10.0); }

// Paper sources by their Windows numbers (DMBIN_*), which the blocks store.
constexpr std::pair<QPrinter::PaperSource, int> kSources[] = {
    {QPrinter::OnlyOne, 1},      {QPrinter::Lower, 2},          {QPrinter::Middle, 3},
    {QPrinter::Manual, 4},       {QPrinter::Envelope, 5},       {QPrinter::EnvelopeManual, 6},
    {QPrinter::Auto, 7},         {QPrinter::Tractor, 8},        {QPrinter::SmallFormat, 9},
    {QPrinter::LargeFormat, 10}, {QPrinter::LargeCapacity, 11}, {QPrinter::Cassette, 14},
    {QPrinter::FormSource, 15},
};

} // namespace

bool HasSystemPrinters() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

QPageSize::PageSizeId DefaultPaperSize() {
    // Letter for a US imperial locale, A4 for any other.
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                              : QPageSize::A4;
}

void ApplyPrinterSettings(const PrinterSettings& settings, QPrinter& printer) {
    const QString name = QString::fromStdString(settings.printerName);
    // A system printer is used only when the driver is not the PDF one, printers are installed,
    // and the stored name is empty or still installed. Otherwise output goes to PDF, e.g. when the
    // stored printer has been removed.
    const bool system = settings.driver != kPdfPrinterDriver && HasSystemPrinters() &&
                        (name.isEmpty() || QPrinterInfo::availablePrinterNames().contains(name));
    if (system) {
        // A file name would print to a file.
        printer.setOutputFileName(QString());
        printer.setOutputFormat(QPrinter::NativeFormat);
        // An empty name selects the system's default printer.
        printer.setPrinterName(name.isEmpty() ? QPrinterInfo::defaultPrinterName() : name);
    } else {
        printer.setOutputFormat(QPrinter::PdfFormat);
    }
    QPageSize size(DefaultPaperSize());
    const QPageSize::PageSizeId id =
        settings.paperSize > 0 ? QPageSize::id(settings.paperSize) : QPageSize::Custom;
    if (id != QPageSize::Custom)
        size = QPageSize(id);
    else if (settings.paperWidth > 0 && settings.paperLength > 0)
        size = QPageSize(TenthsToMillimetres(settings.paperWidth, settings.paperLength),
                         QPageSize::Millimeter, QString::fromStdString(settings.formName));
    printer.setPageSize(size);
    printer.setPageOrientation(settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A stored source with no entry in the table leaves the printer's source as it was.
    for (const auto& [source, windowsId] : kSources)
        if (windowsId == settings.paperSource)
            printer.setPaperSource(source);
}

void SelectPrinter(const CPageSetup& setup, QPrinter& printer) {
    ApplyPrinterSettings(DecodePrinterBlocks(setup.devMode, setup.devNames), printer);
}

PrinterSettings ReadPrinterSettings(const QPrinter& printer) {
    PrinterSettings settings;
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
    settings.driver = pdf ? kPdfPrinterDriver : kSystemPrinterDriver;
    if (!pdf)
        settings.printerName = printer.printerName().toStdString();
    const QPageSize size = printer.pageLayout().pageSize();
    settings.paperSize = size.windowsId();
    const QSizeF millimetres = size.size(QPageSize::Millimeter);
    // Dimensions are stored in tenths of a millimetre, so 210 mm becomes 2100.
    settings.paperWidth = qRound(millimetres.width() * 10);
    settings.paperLength = qRound(millimetres.height() * 10);
    settings.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    settings.formName = size.name().toStdString();
    for (const auto& [source, windowsId] : kSources)
        if (!pdf && source == printer.paperSource())
            settings.paperSource = windowsId;
    return settings;
}

void StorePrinterSettings(const QPrinter& printer, CPageSetup& setup) {
    EncodePrinterBlocks(ReadPrinterSettings(printer), setup.devMode, setup.devNames);
}
