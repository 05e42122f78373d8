#include "foundation/MemoryCheck.h"

#include "foundation/Log.h"
#include "foundation/MessageTable.h"

#include <atomic>
#include <chrono>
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

namespace {

// The crawl checks before every page, and the kernel's figures cost more to
// read than a small page takes to parse: a reading serves the pages of the
// next moment.
constexpr int64_t kCrawlReadingLifetimeMs = 100;
std::atomic<int64_t> g_crawlReadingMs{0}; // 0: none yet
std::atomic<uint64_t> g_crawlReading{0};

uint64_t RecentAvailableMemory() {
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    const int64_t taken = g_crawlReadingMs.load();
    if (taken != 0 && now - taken < kCrawlReadingLifetimeMs)
        return g_crawlReading.load();
    const uint64_t bytes = AvailableMemory();
    g_crawlReading.store(bytes);
    g_crawlReadingMs.store(now);
    return bytes;
}

} // namespace

uint32_t InFlightCheck(int mode) {
    return InFlightCheckFor(mode,
                            mode == kInFlightCrawl ? RecentAvailableMemory() : AvailableMemory());
}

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
