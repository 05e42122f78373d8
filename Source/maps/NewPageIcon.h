#pragma once
// The what's-new icon the text maps put beside new pages, as its own file.
#include <string>

// Writes a 25 x 16 PNG of the window colour holding what's-new icon number
// showWhatsNew (0: none, a blank icon) at path. Failure: CWriteError for the
// path; no canvas: the out-of-memory error.
void SaveNewIcon(const std::string& path, int showWhatsNew);
