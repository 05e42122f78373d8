#pragma once
// The free-memory check before start-up and before every page of a crawl.
#include <cstdint>

enum InFlightMode : int {
    kInFlightStartup = 0, // at least 7 MB
    kInFlightCrawl = 1,   // at least 10 MB
};

// 0 when enough memory is available, else ERR_NO_MEMORY. The crawl's check
// may use a reading up to 100 ms old.
uint32_t InFlightCheck(int mode);
// The same decision for a given number of available bytes.
uint32_t InFlightCheckFor(int mode, uint64_t availableBytes);
// The memory the system can still give, in bytes; very large when unknown.
uint64_t AvailableMemory();
