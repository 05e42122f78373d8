/*
 * Returns the per-user data folder's path with a trailing slash, after trying to create it and any
 * missing parent folders.
 */
#include "foundation/UserFolders.h"

#include "platform/XdgFolder.h"

#include <filesystem>
#include <system_error>

std::string GetUserDataFolder() {
    const std::filesystem::path folder =
        std::filesystem::path(sys::XdgBaseFolder("XDG_DATA_HOME", ".local/share")) / "Tessarin" /
        "Zelvaro";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder.string() + "/";
}
