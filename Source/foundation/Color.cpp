/*
 * Shifts red, green and blue by one amount, each clamped; the result's top byte is always zero.
 */
#include "foundation/Color.h"

#include <algorithm>

uint32_t LightenColor(uint32_t colour, int amount) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int channel = static_cast<int>((colour >> shift) & 0xFF);
        out |= static_cast<uint32_t>(std::clamp(channel + amount, 0, 255)) << shift;
    }
    return out;
}
