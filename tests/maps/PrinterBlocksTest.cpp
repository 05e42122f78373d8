// The printer blocks a page setup stores: blocks as the Windows print
// dialogs wrote them, ours read back, and blocks from damaged site files.
#include "maps/PrinterBlocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Stores value little-endian at offsets at and at+1. The block must already be that long.
void Put16(Bytes& block, std::size_t at, unsigned value) {
    block[at] = uint8_t(value);
    block[at + 1] = uint8_t(value >> 8);
}

// A DEVMODEA as a Windows driver hands it out: 156 bytes, the driver's
// private bytes after them, A4 landscape from the lower tray.
Bytes WindowsDevMode(const char* device, std::size_t driverExtra = 20) {
    // The 156-byte public part is zeroed so that the device name ends with a zero inside its
    // field. The driver-private tail keeps a non-zero fill.
    Bytes block(156 + driverExtra, 0xCC);
    std::memset(block.data(), 0, 156);
    std::memcpy(block.data(), device, std::strlen(device));
    // Offsets 32 to 38 are DEVMODEA's spec version, driver version, dmSize and dmDriverExtra; the
    // decoder checks the last two against the block's length.
    Put16(block, 32, 0x0401);
    Put16(block, 34, 0x0600);
    Put16(block, 36, 156);
    Put16(block, 38, unsigned(driverExtra));
    // The field mask is written as two 16-bit halves at 40 and 42. Paper width is not in it, which
    // the first test relies on.
    const unsigned fields = 0x1 | 0x2 | 0x200 | 0x10000;
    Put16(block, 40, fields & 0xFFFF);
    Put16(block, 42, fields >> 16);
    Put16(block, 44, 2); // landscape
    Put16(block, 46, 9); // DMPAPER_A4
    Put16(block, 56, 2); // DMBIN_LOWER
    // The form name sits at offset 70, as two bytes followed by the zeros left by the memset.
    std::memcpy(block.data() + 70, "A4", 2);
    return block;
}

// A DEVNAMES: driver, device and port strings after the four offsets.
Bytes WindowsDevNames(const std::string& driver, const std::string& device) {
    // The 8-byte head holds four 16-bit offsets. Each append records where its string starts and
    // adds it with a closing zero, so "winspool" lands at 8 and the device name at 17. The fourth
    // offset stays 0.
    Bytes block(8, 0);
    const auto append = [&](std::size_t word, const std::string& text) {
        Put16(block, word * 2, unsigned(block.size()));
        block.insert(block.end(), text.begin(), text.end());
        block.push_back(0);
    };
    append(0, driver);
    append(1, device);
    append(2, "LPT1:");
    return block;
}

} // namespace

TEST(PrinterBlocks, BlocksOfTheWindowsProgramKeepPaperOrientationAndPrinter) {
    const PrinterSettings settings = DecodePrinterBlocks(
        WindowsDevMode("HP LaserJet 4"), WindowsDevNames("winspool", "HP LaserJet 4 on Floor 2"));
    EXPECT_EQ(settings.paperSize, 9);
    EXPECT_TRUE(settings.landscape);
    EXPECT_EQ(settings.paperSource, 2);
    EXPECT_EQ(settings.formName, "A4");
    EXPECT_EQ(settings.driver, "winspool");
    // DEVNAMES holds the whole name, DEVMODE only 32 characters of it.
    EXPECT_EQ(settings.printerName, "HP LaserJet 4 on Floor 2");
    EXPECT_EQ(settings.paperWidth, 0) << "not among the fields set";
}

TEST(PrinterBlocks, OurBlocksReadBackAsWritten) {
    PrinterSettings settings;
    settings.printerName = "Office";
    settings.driver = kSystemPrinterDriver;
    settings.paperSize = 1;
    settings.paperWidth = 2159;
    settings.paperLength = 2794;
    settings.paperSource = 4;
    settings.formName = "Letter";
    Bytes devMode, devNames;
    EncodePrinterBlocks(settings, devMode, devNames);
    // The encoder writes no driver-private bytes, so the DEVMODE is exactly the 156-byte public
    // part.
    EXPECT_EQ(devMode.size(), 156u);
    EXPECT_EQ(DecodePrinterBlocks(devMode, devNames), settings);

    settings = {};
    // The settings are reset first, so the second round trip also shows that default fields
    // survive with the other driver constant.
    settings.driver = kPdfPrinterDriver;
    settings.landscape = true;
    EncodePrinterBlocks(settings, devMode, devNames);
    EXPECT_EQ(DecodePrinterBlocks(devMode, devNames), settings);
}

TEST(PrinterBlocks, DamagedBlocksGiveDefaultsWithoutReadingPastTheirEnd) {
    const Bytes devMode = WindowsDevMode("Printer", 0);
    const Bytes devNames = WindowsDevNames("winspool", "Printer");
    struct Case {
        const char* name;
        Bytes devMode;
        Bytes devNames;
        PrinterSettings expected;
    };
    // The block is 60 bytes long, but dmSize still claims 156, so nothing is read from it.
    Bytes cut(devMode.begin(), devMode.begin() + 60); // dmSize still says 156
    Bytes extraPastEnd = devMode;
    // dmSize plus 4000 driver bytes runs past the block, so the whole DEVMODE is rejected.
    Put16(extraPastEnd, 38, 4000);
    Bytes shortSize = devMode; // a size that ends before the paper fields
    // dmSize 46 keeps orientation at offset 44 but cuts paper size and everything after it, giving
    // the case's name, landscape and zeros.
    Put16(shortSize, 36, 46);
    Bytes unterminated = devMode;
    // Both name fields are filled with no closing zero, so the decoder takes exactly 32 characters
    // of each.
    std::memset(unterminated.data(), 'A', 32);
    std::memset(unterminated.data() + 70, 'F', 32);
    Bytes formAtEnd = devMode; // dmSize ends inside the form name
    // dmSize 72 ends two bytes into the form name at 70, so only "A4" is read from it.
    Put16(formAtEnd, 36, 72);
    Bytes offsetsPastEnd = devNames;
    // Driver and device offsets point past the block, so neither string is read.
    Put16(offsetsPastEnd, 0, 900);
    Put16(offsetsPastEnd, 2, 65535);
    Bytes offsetsIntoHead = devNames;
    // A driver offset inside the 8-byte head is ignored, while the device name is still read, as
    // the expected case shows.
    Put16(offsetsIntoHead, 0, 2);
    Bytes namesUnterminated(8, 0);
    // The device offset is 8 and "Long" runs to the block's end with no zero, yet it is read up to
    // the end.
    Put16(namesUnterminated, 2, 8);
    namesUnterminated.insert(namesUnterminated.end(), {'L', 'o', 'n', 'g'});

    PrinterSettings fullUnterminated;
    fullUnterminated.printerName = std::string(32, 'A');
    fullUnterminated.landscape = true;
    fullUnterminated.paperSize = 9;
    fullUnterminated.paperSource = 2;
    fullUnterminated.formName = std::string(32, 'F');
    PrinterSettings shortForm = fullUnterminated;
    shortForm.printerName = "Printer";
    shortForm.formName = "A4";
    PrinterSettings longName;
    longName.printerName = "Long";

    const std::vector<Case> cases = {
        {"empty blocks", {}, {}, {}},
        {"DEVMODE cut short", cut, {}, {}},
        {"driver bytes past the end", extraPastEnd, {}, {}},
        {"size ends before the paper fields", shortSize, {}, {"Printer", "", 0, 0, 0, true, 0, ""}},
        {"names fill their arrays", unterminated, {}, fullUnterminated},
        {"size ends inside the form name", formAtEnd, {}, shortForm},
        {"DEVNAMES offsets past the end", {}, offsetsPastEnd, {}},
        {"DEVNAMES offsets into its head",
         {},
         offsetsIntoHead,
         {"Printer", "", 0, 0, 0, false, 0, ""}},
        {"DEVNAMES name runs to the end", {}, namesUnterminated, longName},
        {"DEVNAMES head only", {}, Bytes(8, 0), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodePrinterBlocks(c.devMode, c.devNames), c.expected) << c.name;
}
