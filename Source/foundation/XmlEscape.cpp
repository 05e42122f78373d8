/*
 * Escapes text for the XML and HTML the program writes. XmlEscapeText looks up each byte in a
 * 256-entry class table built at compile time and appends each run of unchanged bytes in one call.
 * EscapeHtmlAttribute instead switches on each byte.
 */
#include "foundation/XmlEscape.h"

#include <array>

namespace {

enum ByteClass : unsigned char { kCopy, kDrop, kReference };

// Bytes from 0x80 up keep the zero default, kCopy, so UTF-8 sequences pass through. Tab, line feed
// and carriage return are set after the control range so that they become references rather than
// being dropped.
constexpr std::array<unsigned char, 256> MakeXmlClasses() {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 0x20; ++c)
        classes[c] = kDrop;
    for (unsigned char c : {'\t', '\n', '\r', '"', '&', '\'', '<', '>'})
        classes[c] = kReference;
    return classes;
}
constexpr auto kXmlClasses = MakeXmlClasses();

// Writes only the digits needed: '\n' (10) gives "&#10;" and '<' (60) gives "&#60;". Six chars
// hold the longest, "&#255;".
void AppendDecimalReference(std::string& out, unsigned char c) {
    char ref[6] = {'&', '#'};
    std::size_t n = 2;
    if (c >= 100)
        ref[n++] = static_cast<char>('0' + c / 100);
    if (c >= 10)
        ref[n++] = static_cast<char>('0' + c / 10 % 10);
    ref[n++] = static_cast<char>('0' + c % 10);
    ref[n++] = ';';
    out.append(ref, n);
}

} // namespace

std::string XmlEscapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        // Copy the longest run that needs nothing, in one append.
        const char* run = p;
        while (p < end && kXmlClasses[static_cast<unsigned char>(*p)] == kCopy)
            ++p;
        out.append(run, static_cast<std::size_t>(p - run));
        if (p == end)
            break;
        const auto c = static_cast<unsigned char>(*p++);
        // A kDrop byte falls through here and is skipped.
        if (kXmlClasses[c] == kReference)
            AppendDecimalReference(out, c);
    }
    return out;
}

std::string EscapeHtmlAttribute(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default:
            // Space and bytes outside printable ASCII become hex escapes, for example 0x20 as
            // "%20" and 0xC3 as "%C3".
            if (c >= '!' && c <= '~') {
                out += ch;
            } else {
                out += '%';
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            }
        }
    }
    return out;
}
