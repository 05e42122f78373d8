/*
 * SanitizeUtf8 copies each run of ASCII and well-formed multi-byte sequences with one append, and
 * ValidSequenceLength decides from the lead byte how long a sequence must be and which second
 * bytes it allows.
 */
#include "foundation/TextConvert.h"

namespace {

// U+FFFD encoded as UTF-8.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Length of the valid sequence at p, or 0 with `invalid` set to how many
// bytes form its maximal invalid part.
std::size_t ValidSequenceLength(const unsigned char* p, const unsigned char* end,
                                std::size_t& invalid) {
    const unsigned char c = p[0];
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0; // no overlong forms
        else if (c == 0xED)
            high = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90;
        else if (c == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        // Continuation bytes, 0xC0, 0xC1 and 0xF5 to 0xFF cannot start a sequence; each counts as
        // one invalid byte.
        invalid = 1;
        return 0;
    }
    std::size_t i = 1;
    // Stopping at end as well makes a sequence cut short by the end of the text invalid: E2 82 at
    // the end gives i = 2 and one replacement for both bytes.
    for (; i < length && p + i < end; ++i) {
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        if (p[i] < lo || p[i] > hi)
            break;
    }
    if (i == length)
        return length;
    invalid = i;
    return 0;
}

} // namespace

std::string SanitizeUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p < end) {
        const auto* run = p;
        while (p < end && *p < 0x80)
            ++p;
        std::size_t invalid = 0;
        // Valid multi-byte sequences extend the run; the first invalid one ends it.
        while (p < end && *p >= 0x80) {
            const std::size_t n = ValidSequenceLength(p, end, invalid);
            if (n == 0)
                break;
            p += n;
        }
        out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        if (invalid) {
            out += kReplacement;
            // For "A\xFFB", the run "A" is copied, U+FFFD added and 0xFF skipped, and the next
            // pass copies "B".
            p += invalid;
        }
    }
    return out;
}
