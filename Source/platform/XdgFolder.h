#pragma once
// The per-user base folders of the desktop conventions (data, settings).
#include <string>

namespace sys {

// The folder an XDG variable names when it holds an absolute path, else
// "$HOME/<homeRelative>", else the system's temporary folder.
std::string XdgBaseFolder(const char* variable, const char* homeRelative);

} // namespace sys
