#pragma once
// Text conversions between the program's UTF-8 and the "ANSI" texts of file
// names, settings and system calls. ANSI is UTF-8 on this platform, so the
// conversions only make the text valid.
#include <string>
#include <string_view>

// The text with every invalid UTF-8 sequence replaced by U+FFFD (one for
// each maximal invalid part), so the result is always valid UTF-8.
std::string SanitizeUtf8(std::string_view text);

inline std::string AnsiToUtf8(std::string_view text) { return SanitizeUtf8(text); }
inline std::string Utf8ToAnsi(std::string_view text) { return SanitizeUtf8(text); }
