#pragma once
// The text statistics count in 8-bit characters, so page text is narrowed to
// Latin-1 for them and their words widened back for the page document.
#include <string>
#include <string_view>

// Characters up to U+00FF become their byte; every other character, and
// every byte that begins no complete UTF-8 sequence, becomes '?'.
std::string Utf8ToLatin1(std::string_view text);

// Each byte becomes the character of the same number.
std::string Latin1ToUtf8(std::string_view text);
