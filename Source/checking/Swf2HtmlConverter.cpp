/*
 * Turns a plain or compressed movie file into an HTML page that holds the movie's visible text and
 * the link-like strings in its action code. Convert loads the whole movie into m_movie, inflating
 * it under size and ratio caps. WalkTags then reads tag after tag with the byte and bit-field
 * readers, each bounded by m_limit. A read past that bound throws PastEnd, which normally drops
 * only the rest of the current tag. Font tags fill m_fonts with glyph codes, which later text tags
 * use to map glyph indexes to characters.
 */
#include "checking/Swf2HtmlConverter.h"

#include "foundation/Utf8.h"
#include "platform/AsciiNoCase.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

constexpr std::string_view kStandardExtensions = "htm|html|swf|jpg|jpeg|gif|mp3|wav|cfm";
// The fixed header is three signature bytes, a version byte and a four-byte little-endian total
// length.
constexpr uint64_t kHeaderSize = 8;

} // namespace

// ---- the movie -------------------------------------------------------------

bool Swf2HtmlConverter::LoadMovie() {
    char header[kHeaderSize];
    if (ReadBytes(header, kHeaderSize) < kHeaderSize) {
        ReportError("error: Can't read the header of file");
        return false;
    }
    const bool compressed = header[0] == 'C';
    if ((header[0] != 'F' && header[0] != 'C') || header[1] != 'W' || header[2] != 'S') {
        ReportError("error: Illegal Header - not a Macromedia Flash File");
        return false;
    }
    m_version = static_cast<unsigned char>(header[3]);
    uint64_t length = 0;
    // Example: length bytes 10 00 01 00 give 0x00010010, that is 65552, and the 8 header bytes are
    // counted in it.
    for (int i = 0; i < 4; ++i)
        length |= uint64_t{static_cast<unsigned char>(header[4 + i])} << (8 * i);
    if (length <= 7) {
        ReportError("error: file size is too short");
        return false;
    }
    if (length > kMaxMovieSize) {
        ReportError("error: file size is too large");
        return false;
    }
    const uint64_t room = length > kHeaderSize ? length - kHeaderSize : 0;
    m_movie.assign(header, header + kHeaderSize);
    // The body is read as it comes: a header cannot make us allocate more
    // than the file holds.
    std::vector<unsigned char> body;
    // A compressed body's size is not declared, so it is read up to the end of input or
    // kMaxMovieSize bytes, whichever comes first.
    const uint64_t want = compressed ? kMaxMovieSize : room;
    char chunk[64 * 1024];
    while (body.size() < want) {
        const std::size_t n = ReadBytes(
            chunk, static_cast<std::size_t>(std::min<uint64_t>(sizeof chunk, want - body.size())));
        if (n == 0)
            break;
        body.insert(body.end(), chunk, chunk + n);
    }
    if (!compressed) {
        // A plain body shorter than its declared length fails without a report.
        if (body.size() < room)
            return false;
        m_movie.insert(m_movie.end(), body.begin(), body.end());
        return true;
    }
    return Inflate(body, room);
}

// Inflates into at most room bytes (and no more than the ratio allows); a
// body that inflates to less ends the movie where the data ends.
bool Swf2HtmlConverter::Inflate(const std::vector<unsigned char>& compressed, uint64_t room) {
    // Example: 1000 compressed bytes allow at most 1000 × kMaxInflationRatio output bytes, even
    // when the header declares more. An empty body still allows kMaxInflationRatio bytes.
    room = std::min(room, std::max<uint64_t>(compressed.size(), 1) * kMaxInflationRatio);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = const_cast<unsigned char*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    m_movie.resize(kHeaderSize + room);
    stream.next_out = m_movie.data() + kHeaderSize;
    stream.avail_out = static_cast<uInt>(room);
    // There is one Z_FINISH call. A full buffer or a truncated stream gives Z_BUF_ERROR, which is
    // accepted, and the movie keeps whatever was produced.
    const int result = room == 0 ? Z_STREAM_END : inflate(&stream, Z_FINISH);
    m_movie.resize(kHeaderSize + stream.total_out);
    inflateEnd(&stream);
    if (result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR ||
        result == Z_NEED_DICT) {
        ReportError("error: Can't decompress the file");
        return false;
    }
    return true;
}

// ---- reading ---------------------------------------------------------------

void Swf2HtmlConverter::Need(uint64_t bytes) const {
    // The test is written as a subtraction so that m_pos + bytes cannot wrap. The first test keeps
    // the subtraction itself from wrapping once m_pos has run past m_limit.
    if (m_pos > m_limit || bytes > m_limit - m_pos)
        throw PastEnd{};
}

uint8_t Swf2HtmlConverter::U8() {
    Align();
    Need(1);
    return m_movie[m_pos++];
}

uint16_t Swf2HtmlConverter::U16() {
    const uint16_t low = U8();
    // Little-endian: bytes 34 12 give 0x1234. Reading the low byte in its own statement fixes the
    // order of the two reads.
    return static_cast<uint16_t>(low | (U8() << 8));
}

uint32_t Swf2HtmlConverter::U32() {
    const uint32_t low = U16();
    return low | (uint32_t{U16()} << 16);
}

void Swf2HtmlConverter::Skip(uint64_t bytes) {
    Align();
    Need(bytes);
    m_pos += bytes;
}

std::string Swf2HtmlConverter::String() {
    Align();
    // Clamping m_pos keeps the iterator inside the movie. With no NUL before m_limit, the string
    // counts as running past the bound.
    const auto begin = m_movie.begin() + static_cast<std::ptrdiff_t>(std::min(m_pos, m_limit));
    const auto end = m_movie.begin() + static_cast<std::ptrdiff_t>(m_limit);
    const auto nul = std::find(begin, end, 0);
    if (nul == end)
        throw PastEnd{};
    std::string text(begin, nul);
    m_pos += text.size() + 1;
    return text;
}

// Bits come from the most significant end of each byte and run on across bytes. Five bits from
// 0xB0 (10110000) give 22 and leave 3 bits buffered.
uint32_t Swf2HtmlConverter::UB(int bits) {
    uint32_t value = 0;
    for (int i = 0; i < bits; ++i) {
        if (m_bitCount == 0) {
            Need(1);
            m_bitBuffer = m_movie[m_pos++];
            m_bitCount = 8;
        }
        --m_bitCount;
        value = (value << 1) | ((m_bitBuffer >> m_bitCount) & 1);
    }
    return value;
}

int32_t Swf2HtmlConverter::SB(int bits) {
    const uint32_t value = UB(bits);
    // Example: 5 bits 11110 (30) give sign 16, and (30 ^ 16) - 16 = -2. A width of 0 gives 0, and
    // 32 bits are taken as they are.
    if (bits == 0 || bits >= 32)
        return static_cast<int32_t>(value);
    const uint32_t sign = uint32_t{1} << (bits - 1);
    return static_cast<int32_t>((value ^ sign) - sign);
}

void Swf2HtmlConverter::SkipRect() {
    Align();
    // A rectangle is a 5-bit width followed by four signed fields of that width.
    const int bits = static_cast<int>(UB(5));
    for (int i = 0; i < 4; ++i)
        SB(bits);
    Align();
}

void Swf2HtmlConverter::SkipMatrix() {
    Align();
    for (int part = 0; part < 2; ++part) // scale, rotate
        if (UB(1)) {
            const int bits = static_cast<int>(UB(5));
            SB(bits);
            SB(bits);
        }
    const int bits = static_cast<int>(UB(5));
    SB(bits);
    SB(bits);
    Align();
}

void Swf2HtmlConverter::SkipColorTransform() {
    Align();
    const bool add = UB(1) != 0;
    const bool multiply = UB(1) != 0;
    const int bits = static_cast<int>(UB(4));
    for (int i = 0; i < (add ? 4 : 0) + (multiply ? 4 : 0); ++i)
        SB(bits);
    Align();
}

// ---- conversion ------------------------------------------------------------

bool Swf2HtmlConverter::Convert() {
    m_movie.clear();
    m_fonts.clear();
    Align();
    const bool loaded = LoadMovie();
    bool converted = false;
    if (loaded) {
        try {
            m_pos = kHeaderSize;
            m_limit = m_movie.size();
            SkipRect();
            Skip(4); // frame rate and count
            PutString("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                      "\"http://www.w3.org/TR/html4/loose.dtd\">\n<html>\n<head>\n");
            // From version 6, PutCharacterCode writes UTF-8, so the page declares that charset;
            // earlier versions write raw bytes.
            if (m_version >= 6)
                PutString(
                    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n");
            PutString("<title></title>\n</head>\n<body>\n");
            WalkTags(m_movie.size(), 0);
            PutString("</body>\n</html>\n");
            // A PastEnd outside any tag, in the frame header or a tag header, leaves converted
            // false even though part of the page may already be written.
            converted = true;
        } catch (const PastEnd&) {
        }
    }
    m_movie.clear();
    m_movie.shrink_to_fit();
    return converted;
}

void Swf2HtmlConverter::WalkTags(uint64_t end, int depth) {
    while (m_pos < end) {
        // m_limit is reset on each pass because a tag's readers narrow it, and the next header
        // must be readable up to the enclosing end.
        m_limit = end;
        const uint16_t header = U16();
        // The upper 10 bits are the code and the lower 6 the length, where 0x3F means a 32-bit
        // length follows. Example: 0x02C4 is code 11 with 4 bytes.
        const int code = header >> 6;
        uint64_t length = header & 0x3F;
        if (length == 0x3F)
            length = U32();
        const uint64_t tagEnd = m_pos + length;
        // A tag claiming more than its container holds ends this walk, and the throw goes to the
        // enclosing tag's handler or to Convert.
        if (tagEnd > end)
            throw PastEnd{};
        // Code 0 ends the movie or the enclosing sprite.
        if (code == 0)
            return;
        m_limit = tagEnd;
        try {
            Tag(code, tagEnd, depth);
        } catch (const PastEnd&) {
            // What a tag holds beyond its own end is not read: the walk
            // goes on with the next tag.
        }
        m_pos = tagEnd;
        Align();
    }
}

void Swf2HtmlConverter::Tag(int code, uint64_t end, int depth) {
    switch (code) {
    case 7: DefineButton(); break;
    case 10: DefineFont(); break;
    case 11: DefineText(false); break;
    case 12: Actions(end); break;
    case 13: DefineFontInfo(false); break;
    case 26: PlaceObject2(); break;
    case 33: DefineText(true); break;
    case 34: DefineButton2(); break;
    case 37: DefineEditText(); break;
    case 39:
        // Sprites may not nest; a movie that nests them deeply is not followed.
        if (depth < kMaxSpriteDepth) {
            // Skips the sprite id and frame count, then walks the sprite's tags with the sprite's
            // end as their bound.
            Skip(4);
            WalkTags(end, depth + 1);
        }
        break;
    case 48: DefineFont2(); break;
    case 59:
        Skip(2);
        Actions(end);
        break;
    case 62: DefineFontInfo(true); break;
    default: break;
    }
}

void Swf2HtmlConverter::Actions(uint64_t end) {
    // m_limit is saved and restored so that a caller reading on after the actions, such as
    // PlaceObject2, keeps its own bound.
    const uint64_t outer = m_limit;
    while (m_pos < end) {
        m_limit = end;
        const uint8_t code = U8();
        if (code == 0)
            break;
        if (code < 0x80)
            continue;
        const uint16_t length = U16();
        const uint64_t actionEnd = m_pos + length;
        if (actionEnd > end)
            throw PastEnd{};
        m_limit = actionEnd;
        switch (code) {
        case 0x83: // GetURL
            // Only the URL string is offered as a link; the target string after it goes with the
            // skipped rest of the action.
            OutputLink(String());
            break;
        case 0x88: { // ConstantPool
            for (uint16_t count = U16(); count > 0; --count)
                OutputLink(String());
            break;
        }
        case 0x96: // Push
            while (m_pos < actionEnd) {
                const uint8_t type = U8();
                // Value sizes by push type: float 4, null and undefined 0, register 1, boolean 1,
                // double 8, integer 4, constant index 1 or 2. Type 0 is a string, and an unknown
                // type ends the push.
                static constexpr int kSizes[] = {-1, 4, 0, 0, 1, 1, 8, 4, 1, 2};
                if (type == 0)
                    OutputLink(String());
                else if (type < std::size(kSizes))
                    Skip(static_cast<uint64_t>(kSizes[type]));
                else
                    m_pos = actionEnd;
            }
            break;
        default: break; // DefineFunction's body follows its record
        }
        m_pos = actionEnd;
    }
    m_limit = outer;
}

void Swf2HtmlConverter::DefineButton() {
    Skip(2);
    // Each nonzero flags byte starts a button record. A 0 ends the list, and the actions follow up
    // to the tag's end.
    while (U8() != 0) {
        Skip(4); // character and depth
        SkipMatrix();
    }
    Actions(m_limit);
}

// Condition-action records are found by their offsets, each counted from
// the field that holds it; the button records before them are not read.
void Swf2HtmlConverter::DefineButton2() {
    Skip(3); // id and flags
    const uint64_t offsetField = m_pos;
    uint16_t offset = U16();
    // Example: an offset field at 100 holding 20 puts the first record at 120. That record's own
    // offset, say 15, ends its actions at 135, where the next record starts.
    uint64_t record = offsetField;
    const uint64_t end = m_limit;
    while (offset != 0) {
        record += offset;
        if (record >= end)
            return;
        m_pos = record;
        m_limit = end;
        offset = U16();
        Skip(2); // conditions
        Actions(offset != 0 && record + offset < end ? record + offset : end);
    }
}

void Swf2HtmlConverter::DefineFont() {
    const uint16_t id = U16();
    Font& font = m_fonts[id];
    font = Font{};
    // The first glyph offset, halved, is taken as the glyph count. The font has no codes until a
    // font info tag supplies them.
    font.glyphCount = U16() / 2;
}

void Swf2HtmlConverter::DefineFont2() {
    const uint16_t id = U16();
    const uint8_t flags = U8();
    const bool wideOffsets = (flags & 0x08) != 0;
    const bool wideCodes = (flags & 0x04) != 0;
    Skip(1);    // language
    Skip(U8()); // name
    const uint16_t glyphs = U16();
    Font& font = m_fonts[id];
    font = Font{};
    font.glyphCount = glyphs;
    if (glyphs == 0)
        return;
    const uint64_t table = m_pos;
    // Example: 3 glyphs with 2-byte offsets skip 6 bytes. The code-table offset read next is
    // counted from the table's start.
    Skip(uint64_t{glyphs} * (wideOffsets ? 4 : 2));
    const uint64_t codeOffset = wideOffsets ? U32() : U16();
    m_pos = table;
    Skip(codeOffset);
    font.codes.reserve(glyphs);
    for (uint32_t i = 0; i < glyphs; ++i)
        font.codes.push_back(wideCodes ? U16() : U8());
}

void Swf2HtmlConverter::DefineFontInfo(bool version2) {
    const uint16_t id = U16();
    Skip(U8()); // name
    const bool wide = (U8() & 0x01) != 0;
    if (version2)
        Skip(1); // language
    const auto font = m_fonts.find(id);
    if (font == m_fonts.end())
        return;
    // Any codes already there are replaced, one per glyph of the defining tag.
    font->second.codes.clear();
    for (uint32_t i = 0; i < font->second.glyphCount; ++i)
        font->second.codes.push_back(wide ? U16() : U8());
}

void Swf2HtmlConverter::PutCharacterCode(uint16_t code) {
    // Before version 6, codes are written as raw bytes, high byte first when above 0xFF, with no
    // HTML escaping.
    if (m_version < 6) {
        if (code > 0xFF)
            PutChar(static_cast<char>(code >> 8));
        PutChar(static_cast<char>(code & 0xFF));
        return;
    }
    std::string text;
    AppendUtf8(text, code);
    PutEscaped(text);
}

void Swf2HtmlConverter::DefineText(bool rgba) {
    if (!m_outputText)
        return;
    Skip(2);
    SkipRect();
    SkipMatrix();
    const int glyphBits = U8();
    const int advanceBits = U8();
    PutString("<p>");
    const Font* font = nullptr;
    bool haveY = false;
    int16_t lastY = 0;
    try {
        for (uint8_t flags = U8(); flags != 0; flags = U8()) {
            // A flags byte without 0x80 is itself the glyph count of a plain glyph record.
            int glyphs = flags;
            if (flags & 0x80) {
                // A style record holds, in order: 0x08 font id, 0x04 colour (4 bytes in the second
                // tag form, else 3), 0x01 x offset, 0x02 y offset, the height when a font was
                // given, and then a glyph count.
                if (flags & 0x08) {
                    const auto found = m_fonts.find(U16());
                    font = found == m_fonts.end() ? nullptr : &found->second;
                }
                if (flags & 0x04)
                    Skip(rgba ? 4 : 3);
                if (flags & 0x01)
                    Skip(2);
                if (flags & 0x02) {
                    const auto y = static_cast<int16_t>(U16());
                    // A change of y between records starts a new line in the page.
                    if (haveY && y != lastY)
                        PutString("<br>");
                    haveY = true;
                    lastY = y;
                }
                if (flags & 0x08)
                    Skip(2); // height
                glyphs = U8();
            }
            for (int i = 0; i < glyphs; ++i) {
                const uint32_t index = UB(glyphBits);
                SB(advanceBits);
                // A glyph with no font, or with an index past the font's codes, is dropped, but
                // its bits are still read.
                if (font && index < font->codes.size())
                    PutCharacterCode(font->codes[index]);
            }
            Align();
        }
    } catch (const PastEnd&) {
        // Closes the paragraph before passing the overrun on, so the page's markup stays balanced.
        PutString("</p>\n");
        throw;
    }
    PutString("</p>\n");
}

void Swf2HtmlConverter::DefineEditText() {
    Skip(2);
    SkipRect();
    const uint8_t first = U8();
    const uint8_t second = U8();
    // In the first flags byte: 0x80 text, 0x10 password, 0x04 colour, 0x02 maximum length, 0x01
    // font. In the second: 0x80 font class, 0x20 layout, 0x02 HTML text.
    const bool hasText = first & 0x80;
    const bool password = first & 0x10;
    const bool hasFont = first & 0x01;
    const bool hasFontClass = second & 0x80;
    if (hasFont)
        Skip(2);
    if (hasFontClass)
        String();
    if (hasFont || hasFontClass)
        Skip(2); // height
    if (first & 0x04)
        Skip(4); // colour
    if (first & 0x02)
        Skip(2); // maximum length
    if (second & 0x20)
        Skip(9); // layout
    String();    // variable name
    if (!hasText || password)
        return;
    const std::string text = String();
    // HTML text is written as it stands, even when m_outputText is off. Plain text is escaped and
    // wrapped in a paragraph.
    if (second & 0x02) {
        PutString(text);
        PutChar('\n');
    } else if (m_outputText) {
        PutString("<p>");
        PutEscaped(text);
        PutString("</p>\n");
    }
}

void Swf2HtmlConverter::PlaceObject2() {
    // Flags: 0x02 character id, 0x04 matrix, 0x08 colour transform, 0x10 ratio, 0x20 name, 0x40
    // clip depth, and 0x80 clip actions following.
    const uint8_t flags = U8();
    Skip(2); // depth
    if (flags & 0x02)
        Skip(2);
    if (flags & 0x04)
        SkipMatrix();
    if (flags & 0x08)
        SkipColorTransform();
    if (flags & 0x10)
        Skip(2);
    if (flags & 0x20)
        String();
    if (flags & 0x40)
        Skip(2);
    if (!(flags & 0x80))
        return;
    const bool wide = m_version >= 6;
    // From version 6 the event flags are 32 bits, before that 16. The 2 reserved bytes and the
    // all-events flags are skipped.
    Skip(wide ? 6 : 4); // reserved, all events
    const uint64_t end = m_limit;
    for (uint32_t events = wide ? U32() : U16(); events != 0; events = wide ? U32() : U16()) {
        const uint32_t size = U32();
        const uint64_t recordEnd = m_pos + size;
        if (recordEnd > end)
            throw PastEnd{};
        // A key-press event record carries a key code byte before its actions.
        if (wide && (events & 0x00020000))
            Skip(1); // key code
        Actions(recordEnd);
        m_pos = recordEnd;
        m_limit = end;
    }
}

// ---- output ----------------------------------------------------------------

void Swf2HtmlConverter::PutEscaped(std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '\r': PutString("<br>"); break;
        case '"': PutString("&quot;"); break;
        case '&': PutString("&amp;"); break;
        case '<': PutString("&lt;"); break;
        case '>': PutString("&gt;"); break;
        default: PutChar(c); break;
        }
    }
}

bool Swf2HtmlConverter::EndsWithExtension(std::string_view text,
                                          std::string_view extensions) const {
    const std::size_t dot = text.rfind('.');
    // The dot must be at index 2 or later. Each '|'-separated extension is then checked against
    // the end of text with EndsWithNoCase.
    if (dot == std::string_view::npos || dot < 2)
        return false;
    while (!extensions.empty()) {
        const std::size_t bar = extensions.find('|');
        const std::string_view extension = extensions.substr(0, bar);
        if (!extension.empty() && EndsWithNoCase(text, extension))
            return true;
        if (bar == std::string_view::npos)
            break;
        extensions.remove_prefix(bar + 1);
    }
    return false;
}

bool Swf2HtmlConverter::IsLink(std::string_view text) const {
    if (const std::size_t colon = text.find(':'); colon != std::string_view::npos) {
        // A movie without a scheme prefix of its own accepts "http" only.
        const bool ownScheme = !m_schemePrefix.empty() && StartsWithNoCase(text, m_schemePrefix);
        if (!StartsWithNoCase(text, "http") && !ownScheme)
            return false;
        std::string_view rest = text.substr(colon + 1);
        while (rest.starts_with('/'))
            rest.remove_prefix(1);
        if (rest.find('/') == std::string_view::npos)
            return true;
    }
    return EndsWithExtension(text, kStandardExtensions) ||
           EndsWithExtension(text, m_extraExtensions);
}

void Swf2HtmlConverter::OutputLink(std::string_view text) {
    if (!m_outputLinks || !IsLink(text))
        return;
    PutString("<a href=\"");
    PutEscaped(text);
    PutString("\">");
    PutEscaped(text);
    PutString("</a>\n");
}

bool Swf2HtmlConverterStdio::Convert(const std::string& input, const std::string& output) {
    // "" or "-" as input reads the standard input, and "" as output writes the standard output.
    // Only files opened here are closed.
    const bool standardInput = input.empty() || input == "-";
    m_in = standardInput ? stdin : std::fopen(input.c_str(), "rb");
    if (!m_in) {
        ReportError("error: Can't open file");
        return false;
    }
    m_out = output.empty() ? stdout : std::fopen(output.c_str(), "w");
    if (!m_out) {
        ReportError("error: Can't write to text file");
        if (!standardInput)
            std::fclose(m_in);
        return false;
    }
    bool converted = Convert();
    if (!standardInput)
        std::fclose(m_in);
    // A failed close of the output file, where buffered data gets written, turns success into
    // failure.
    if (!output.empty() && std::fclose(m_out) != 0)
        converted = false;
    m_in = m_out = nullptr;
    return converted;
}

void Swf2HtmlConverterStdioHook::OutputLink(std::string_view text) {
    // "play" and "stop" strings that are not links become script buttons; everything else goes
    // through the normal link check.
    if (m_outputLinks && !IsLink(text) && (text == "play" || text == "stop")) {
        PutString("<button type=\"button\" onclick=\"");
        PutEscaped(text);
        PutString("\"></button>");
        return;
    }
    Swf2HtmlConverterStdio::OutputLink(text);
}
