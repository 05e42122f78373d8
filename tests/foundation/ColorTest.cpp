/*
 * LightenColor adds a signed amount to each of the three low bytes, clamping to 0..255, and clears
 * the top byte.
 */
#include "foundation/Color.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorTest, LightenColorClampsEachChannel) {
    EXPECT_EQ(LightenColor(0x00102030, 0x10), 0x00203040u);
    // For example, 0xF0 + 0x20 and 0xFF + 0x20 both clamp to 0xFF, while 0x01 becomes 0x21.
    EXPECT_EQ(LightenColor(0x00F0FF01, 0x20), 0x00FFFF21u);
    EXPECT_EQ(LightenColor(0x00102030, -0x20), 0x00000010u);
    EXPECT_EQ(LightenColor(0xFF999999, 0), 0x00999999u); // no stray high byte
}

} // namespace
