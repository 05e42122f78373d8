// The printer blocks of a site file's page setup on arbitrary bytes: the
// first input byte splits the rest into the DEVMODE and DEVNAMES blocks.
#include "maps/PrinterBlocks.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::size_t split = std::size_t(data[0]) * (size - 1) / 255;
    const std::vector<uint8_t> devMode(data + 1, data + 1 + split);
    const std::vector<uint8_t> devNames(data + 1 + split, data + size);
    const PrinterSettings settings = DecodePrinterBlocks(devMode, devNames);
    std::vector<uint8_t> mode, names;
    EncodePrinterBlocks(settings, mode, names);
    return 0;
}
