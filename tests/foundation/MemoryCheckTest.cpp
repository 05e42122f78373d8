/*
 * Table test of InFlightCheckFor. For each mode and available byte count it expects 0 or
 * ERR_NO_MEMORY: startup accepts 8 MB but not 6 MB, while a crawl refuses 8 MB and accepts 10 MB.
 */
#include "foundation/MemoryCheck.h"
#include "foundation/MessageTable.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryCheckTest, ThresholdsByMode) {
    constexpr uint64_t MB = 1 << 20;
    struct Row {
        int mode;
        uint64_t available;
        uint32_t code;
    };
    const Row rows[] = {
        {kInFlightStartup, 8 * MB, 0},
        {kInFlightCrawl, 8 * MB, ERR_NO_MEMORY},
        {kInFlightStartup, 6 * MB, ERR_NO_MEMORY},
        {kInFlightCrawl, 10 * MB, 0},
        {kInFlightCrawl, 0, ERR_NO_MEMORY},
        {kInFlightCrawl, uint64_t{4} << 30, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(InFlightCheckFor(row.mode, row.available), row.code)
            << row.mode << " " << row.available;
}

} // namespace
