/*
 * Opens or creates a sub-key under the program's settings key, and gives a closed key when there
 * is no registry or the open fails.
 */
#include "shell/ProfileKey.h"

#include "foundation/Prefs.h"

RegistryKey OpenProfileKey(std::string_view subKey) {
    if (!g_theRegistry)
        return {};
    RegistryOpenResult opened =
        g_theRegistry->OpenOrCreate(std::string(CPrefs::kKeyName) + "\\" + std::string(subKey));
    return opened.error ? RegistryKey() : opened.key;
}
