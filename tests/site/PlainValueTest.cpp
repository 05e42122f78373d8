#include "site/parse/PlainValue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The byte-wise rule the word-at-a-time test stands for.
bool PlainBytes(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || byte == 0x1B || byte == '&')
            return false;
    }
    return true;
}

TEST(PlainValueTest, EveryByteAtEveryOffsetAsTheByteRuleSays) {
    // Values up to three words long, in a buffer that starts off a word's
    // alignment too: each byte value at each offset, alone among plain bytes
    // and beside an escape's lookalikes (0x1A, 0x1C, '%', '\'').
    for (const char filler : {'x', '\x1A', '\x1C', '%', '\''}) {
        for (std::size_t length = 1; length <= 24; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                for (int byte = 0; byte < 256; ++byte) {
                    std::string buffer(length + 1, filler);
                    buffer[1 + at] = static_cast<char>(byte);
                    const std::string_view text = std::string_view(buffer).substr(1);
                    ASSERT_EQ(IsPlainValue(text), PlainBytes(text))
                        << "length " << length << ", byte " << byte << " at " << at << ", filler "
                        << int(filler);
                }
            }
        }
    }
    EXPECT_TRUE(IsPlainValue(""));
}

} // namespace
