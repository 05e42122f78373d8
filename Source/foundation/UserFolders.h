#pragma once
// The per-user data folder: "$XDG_DATA_HOME/Tessarin/Zelvaro/" (or
// "~/.local/share/..."), with a trailing "/". Created on first use.
#include <string>

std::string GetUserDataFolder();
