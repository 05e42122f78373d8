/*
 * Converts between UTF-8 and Latin-1 without a locale, decoding sequences only far enough to tell
 * whether they fit in one byte.
 */
#include "checking/Latin1.h"

namespace {

// The length of the UTF-8 sequence that begins with lead, 0 for a byte that
// cannot begin one.
int SequenceLength(unsigned char lead) {
    // Bytes 0x80 to 0xC1 and those above 0xF4 begin no valid sequence, so they get 0.
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

} // namespace

std::string Utf8ToLatin1(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = SequenceLength(lead);
        bool whole = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        // A bad lead, a cut-off sequence or a wrong continuation byte costs one '?' and one byte,
        // and scanning resumes at the next byte.
        if (!whole) {
            out += '?';
            ++i;
            continue;
        }
        // Only the leads 0xC2 and 0xC3 reach U+00FF: for C3 A9, (0x03 << 6) | 0x29 gives 0xE9.
        if (length == 1)
            out += static_cast<char>(lead);
        else if (length == 2 && lead <= 0xC3)
            out += static_cast<char>(((lead & 0x1F) << 6) |
                                     (static_cast<unsigned char>(text[i + 1]) & 0x3F));
        else
            out += '?';
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string Latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}
