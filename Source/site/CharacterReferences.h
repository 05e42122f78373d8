#pragma once
// The character references the HTML scanner decodes: "&lt;", "&gt;",
// "&amp;", "&quot;", the HTML 4 Latin-1 names (161 to 255), "&nbsp;" (a plain
// blank) and decimal references, each with or without the final semicolon.
#include <cstddef>
#include <string>
#include <string_view>

// text starts with "&". Appends the decoded byte to out and returns the
// number of bytes of text the reference used; 0 when text does not start
// with a reference that is decoded (the "&" is then plain text). A decimal
// reference of more than seven digits, or whose value is 0, above 255 or a
// control character other than tab, line feed and carriage return, is left
// as it is written. With needSemicolon only references that end in ";" count
// (attribute values, where "&copy=2" in a query must stay as it is).
std::size_t DecodeCharacterReference(std::string_view text, bool needSemicolon, std::string& out);
