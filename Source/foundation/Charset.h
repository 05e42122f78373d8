#pragma once
// Decoding of downloaded page text into the program's UTF-8.
#include <string>
#include <string_view>

// The charset taken for pages that declare none or one we cannot decode.
inline constexpr const char* kFallbackCharset = "windows-1252";

// Page bytes in the charset the page declares, as UTF-8. Pure ASCII comes
// back unchanged, and so does valid UTF-8 when no charset is declared. Text
// declared "utf-8" or "us-ascii" is taken as UTF-8 only when its first byte
// of 128 or above is followed by another such byte, else as 8-bit text in the
// fallback charset. Undecodable bytes become
// U+FFFD; the result is always valid UTF-8.
std::string CharsetToUtf8(std::string_view bytes, std::string_view charset);
