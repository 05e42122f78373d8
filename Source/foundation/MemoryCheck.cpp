#include "foundation/MemoryCheck.h"

#include "foundation/Log.h"
#include "foundation/MessageTable.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>

uint32_t InFlightCheckFor(int mode, uint64_t availableBytes) {
    if (availableBytes >= (uint64_t{4} << 30))
        return 0;
    const uint64_t needed = mode == kInFlightStartup ? 0x700000 : 0xA00000;
    if (availableBytes >= needed)
        return 0;
    g_theLog.Printf(LOG_STARTUP, "InFlightCheck: %" PRIx64 " MB of virtual memory available\n",
                    availableBytes >> 20);
    g_theLog.Printf(LOG_STARTUP, "InFlightCheck: err=%x\n", unsigned{ERR_NO_MEMORY});
    return ERR_NO_MEMORY;
}

uint32_t InFlightCheck(int mode) { return InFlightCheckFor(mode, AvailableMemory()); }

uint64_t AvailableMemory() {
    // MemAvailable counts the caches the kernel can give back, which free
    // memory alone does not.
    std::FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file)
        return std::numeric_limits<uint64_t>::max();
    uint64_t kilobytes = std::numeric_limits<uint64_t>::max() >> 10;
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        unsigned long long value = 0;
        if (std::sscanf(line, "MemAvailable: %llu kB", &value) == 1) {
            kilobytes = value;
            break;
        }
    }
    std::fclose(file);
    return kilobytes << 10;
}
