/*
 * Picks a per-user base folder: the variable's absolute path, else a folder under HOME, else the
 * system temporary folder; relative values are ignored.
 */
#include "platform/XdgFolder.h"

#include <cstdlib>
#include <filesystem>

namespace sys {

std::string XdgBaseFolder(const char* variable, const char* homeRelative) {
    if (const char* xdg = std::getenv(variable); xdg && *xdg == '/')
        return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return (std::filesystem::path(home) / homeRelative).string();
    return std::filesystem::temp_directory_path().string();
}

} // namespace sys
