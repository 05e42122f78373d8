#pragma once
// The User-Agent text of downloads.
#include <string>

// Mode 1: the program's own text ("Zelvaro/<version>"); 2: a fixed Firefox
// text; any other: the browser engine's text, or the program's own when
// there is none. kUserAgentFromSettings takes the mode from the settings.
inline constexpr int kUserAgentFromSettings = -1;
std::string GetUserAgent(int mode = kUserAgentFromSettings);
