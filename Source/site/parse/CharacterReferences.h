#pragma once
// The character references of page text: the HTML 4 names (with "&apos;"),
// decimal and hexadecimal references, decoded into UTF-8. "&nbsp;" becomes a
// plain blank, so that titles trim as they read.
#include <cstddef>
#include <string>
#include <string_view>

// text starts with "&". Appends the decoded character to out and returns the
// number of bytes of text the reference used; 0 when text does not start
// with a reference that is decoded (the "&" is then plain text). A numeric
// reference of more than seven digits, or to 0, a surrogate, a value above
// U+10FFFF or a control character other than tab, line feed and carriage
// return, is left as it is written; 128 to 159 are read as the windows-1252
// characters pages mean by them. With needSemicolon only references that end
// in ";" count (attribute values, where "&copy=2" in a query must stay as it
// is); without it, the Latin-1 names, "&lt;", "&gt;", "&amp;" and "&quot;"
// also count without their ";" and as the start of a longer run of letters.
std::size_t DecodeCharacterReference(std::string_view text, bool needSemicolon, std::string& out);

// UTF-8 text with every reference decoded.
std::string DecodeCharacterReferences(std::string_view text, bool needSemicolon);
