#pragma once
// The printer settings a page setup stores as the two blocks the Windows
// print dialogs made: a DEVMODE (ANSI form) and a DEVNAMES. Blocks from site
// files are outside input: every field is read only where the block and its
// own size field hold it, and names stop at their array or the block's end.
#include <cstdint>
#include <string>
#include <vector>

struct PrinterSettings {
    // Empty: the default printer.
    std::string printerName;
    // "PDF" for the PDF file printer, else the system's printers ("CUPS").
    std::string driver;
    // A Windows paper number (DMPAPER_*), 0 when none is set.
    int paperSize = 0;
    // In tenths of a millimetre, 0 when not set.
    int paperWidth = 0;
    int paperLength = 0;
    bool landscape = false;
    // A Windows paper source number (DMBIN_*), 0 when none is set.
    int paperSource = 0;
    std::string formName;

    bool operator==(const PrinterSettings&) const = default;
};

inline constexpr const char* kPdfPrinterDriver = "PDF";
inline constexpr const char* kSystemPrinterDriver = "CUPS";

// What the blocks hold; a block that does not read leaves its part at the
// defaults.
PrinterSettings DecodePrinterBlocks(const std::vector<uint8_t>& devMode,
                                    const std::vector<uint8_t>& devNames);
void EncodePrinterBlocks(const PrinterSettings& settings, std::vector<uint8_t>& devMode,
                         std::vector<uint8_t>& devNames);
