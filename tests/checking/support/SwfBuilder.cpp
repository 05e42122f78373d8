/*
 * Assembles Flash movie bytes for tests. Numbers are written little-endian by U8, U16 and U32. Tag
 * wraps a body in a short or long tag header, and Action and Actions build action lists that end
 * with a zero byte. DefineFont2 and DefineText build a minimal font and text. Movie adds the frame
 * header and End tag and can deflate the body, with an optional false declared length.
 */
#include "support/SwfBuilder.h"

#include <zlib.h>

#include <stdexcept>

namespace swf {

std::string U8(int value) { return std::string(1, static_cast<char>(value & 0xFF)); }

// Low byte first: U16(0x1234) gives the bytes 34 12.
std::string U16(int value) { return U8(value) + U8(value >> 8); }

// The low 16 bits come first, each half itself low byte first.
std::string U32(uint32_t value) {
    return U16(static_cast<int>(value & 0xFFFF)) + U16(static_cast<int>(value >> 16));
}

std::string Str(std::string_view text) { return std::string(text) + '\0'; }

std::string Tag(int code, const std::string& body, bool longForm) {
    // The code takes the upper 10 bits and the length the lower 6. 0x3F is the long-form marker,
    // so only lengths up to 0x3E fit here: code 11 with a 5-byte body gives 0x2C5, written as C5
    // 02.
    if (!longForm && body.size() < 0x3F)
        return U16((code << 6) | static_cast<int>(body.size())) + body;
    // In the long form the 6-bit field holds 0x3F and a 32-bit length follows.
    return U16((code << 6) | 0x3F) + U32(static_cast<uint32_t>(body.size())) + body;
}

std::string Action(int code, const std::string& body) {
    // Codes below 0x80 are a single byte and drop any body they are given.
    return code < 0x80 ? U8(code) : U8(code) + U16(static_cast<int>(body.size())) + body;
}

std::string Actions(const std::vector<std::string>& actions) {
    std::string out;
    for (const std::string& action : actions)
        out += action;
    return out + U8(0);
}

std::string GetUrl(std::string_view url, std::string_view target) {
    return Action(0x83, Str(url) + Str(target));
}

std::string PushStrings(const std::vector<std::string>& strings) {
    std::string body;
    for (const std::string& text : strings)
        body += U8(0) + Str(text);
    return Action(0x96, body);
}

std::string DefineFont2(int id, const std::vector<uint16_t>& codes) {
    const int count = static_cast<int>(codes.size());
    std::string body = U16(id) + U8(0x04) + U8(0) + U8(0) + U16(count);
    for (int i = 0; i < count; ++i)
        body += U16(0);         // shape offsets (no shapes)
    // The offset counts from the start of the offset table: with 3 glyphs, 3 two-byte offsets plus
    // this two-byte field put the codes at byte 8.
    body += U16(count * 2 + 2); // the code table follows its offset
    for (uint16_t code : codes)
        body += U16(code);
    return Tag(48, body);
}

std::string DefineText(int id, int fontId, const std::vector<std::vector<int>>& lines) {
    std::string body = U16(id) + U8(0) + U8(0) + U8(8) + U8(0); // bounds, matrix, bit counts
    int y = 100;
    for (const std::vector<int>& glyphs : lines) {
        // Every line starts a new record with the font, a Y offset and a height of 240, so lines
        // sit at Y 100, 200, 300 and so on.
        body += U8(0x80 | 0x08 | 0x02) + U16(fontId) + U16(y) + U16(240) +
                U8(static_cast<int>(glyphs.size()));
        for (int glyph : glyphs)
            body += U8(glyph);
        y += 100;
    }
    // The trailing zero byte ends the record list.
    return Tag(11, body + U8(0));
}

std::string Movie(int version, const std::string& tags, bool compressed, int64_t declaredLength) {
    const std::string body = U8(0) + U16(12 << 8) + U16(1) + tags + Tag(0, "");
    // The real length counts the 8 header bytes plus the uncompressed body, even when the body is
    // then deflated: a 20-byte body declares 28.
    const uint32_t length = declaredLength < 0 ? static_cast<uint32_t>(8 + body.size())
                                               : static_cast<uint32_t>(declaredLength);
    std::string header = std::string(compressed ? "CWS" : "FWS") + U8(version) + U32(length);
    // Only the body is compressed; the signature, version and length stay plain.
    return header + (compressed ? Deflate(body) : body);
}

std::string Deflate(const std::string& bytes) {
    uLongf size = compressBound(bytes.size());
    std::string packed(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), 9) != Z_OK)
        throw std::runtime_error("compress failed");
    // The buffer is cut back from the bound to the size compress2 reports.
    packed.resize(size);
    return packed;
}

} // namespace swf
