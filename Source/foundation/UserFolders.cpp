#include "foundation/UserFolders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string GetUserDataFolder() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local/share";
    else
        base = std::filesystem::temp_directory_path();
    const std::filesystem::path folder = base / "Tessarin" / "Zelvaro";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder.string() + "/";
}
