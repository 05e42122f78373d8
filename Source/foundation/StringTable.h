#pragma once
// The program's string table: texts by resource id, UTF-8.
#include <string>

// The text of id, or "" when the table has none.
const char* LoadStringResource(unsigned id);

// Formats the string-table text of id with printf arguments. The formats are
// the program's own, so they are trusted as formats.
std::string FormatResource(unsigned id, ...);
