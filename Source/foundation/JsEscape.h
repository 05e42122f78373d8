#pragma once
// Text put inside a JavaScript string literal of a generated page.
#include <string>
#include <string_view>

// Escapes what would end or change a single- or double-quoted string: "\",
// both quotes, line ends and other control characters, U+2028 and U+2029
// (line ends to JavaScript), and "<" and ">" so that no "</script>" or
// comment marker can close the script block around it. Other bytes are
// copied, so UTF-8 stays UTF-8.
std::string EscapeJsString(std::string_view text);
