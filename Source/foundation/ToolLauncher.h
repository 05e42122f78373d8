#pragma once
// The external tools of the "Tool Paths" setting (an editor and a source
// viewer) that the user can run on a page.
#include <cstddef>
#include <string>

// True when entry n of "Tool Paths" exists and is not empty.
bool IsToolPathSet(std::size_t n);

// Starts the tool on the file, detached, with the file as its one argument
// (blanks in either path need no quoting). A tool that is missing, not
// executable or cannot be started throws a CError with the Win32-compatible
// code (2, 5 or 193).
void StartTool(const std::string& toolPath, const std::string& filePath);
