/*
 * Tests a value for plainness eight bytes at a time, then byte by byte over the tail of fewer than
 * eight.
 */
#include "site/parse/PlainValue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

bool IsPlainValue(std::string_view text) {
    const auto plain = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x80 && byte != 0x1B && c != '&';
    };
    // Eight bytes at a time: every link's value is asked about.
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    const auto hasByte = [](uint64_t word, unsigned char byte) {
        // XOR turns each byte equal to the sought one into zero, and (x - ones) & ~x & high then
        // has a bit set exactly when some byte is zero.
        const uint64_t x = word ^ (kOnes * byte);
        return ((x - kOnes) & ~x & kHigh) != 0;
    };
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        // Any byte of 0x80 or above sets a bit of kHigh, so non-ASCII words are rejected before
        // the two byte searches.
        if ((word & kHigh) != 0 || hasByte(word, '&') || hasByte(word, 0x1B))
            return false;
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(), plain);
}
