#pragma once
// Byte-level UTF-8 helpers for the places where texts are cut to a size.
#include <cstddef>
#include <string>
#include <string_view>

// The longest prefix of text of at most maxBytes that does not split a
// UTF-8 sequence.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);

bool IsValidUtf8(std::string_view text);
// The characters of a UTF-8 text (its bytes other than continuation bytes).
std::size_t CountUtf8Characters(std::string_view text);

// Appends the UTF-8 form of a Unicode scalar value (not a surrogate, at most
// U+10FFFF).
void AppendUtf8(std::string& out, char32_t cp);
