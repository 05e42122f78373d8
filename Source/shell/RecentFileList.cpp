/*
 * Keeps the list in memory and mirrors it to the settings sub-key. Load reads values in order and
 * stops at the first missing or empty one. Add moves the path to the front, trims to kSize and
 * rewrites every slot.
 */
#include "shell/RecentFileList.h"

#include "shell/ProfileKey.h"

#include <algorithm>

namespace {

constexpr const char* kSubKey = "Recent File List";

// Indices start at 0 and names at 1: index 0 gives "File1", index 3 gives "File4".
std::string ValueName(int index) { return "File" + std::to_string(index + 1); }

} // namespace

void CRecentFileList::Load() {
    m_files.clear();
    const RegistryKey key = OpenProfileKey(kSubKey);
    for (int i = 0; i < kSize && key.IsOpen(); ++i) {
        std::optional<std::string> file = key.QueryString(ValueName(i));
        if (!file || file->empty())
            break;
        m_files.push_back(std::move(*file));
    }
}

void CRecentFileList::Add(const std::string& path) {
    if (path.empty())
        return;
    std::erase(m_files, path);
    m_files.insert(m_files.begin(), path);
    // A fifth distinct path drops the oldest, while re-adding a listed path only moves it, since
    // std::erase removed it first.
    if (m_files.size() > static_cast<std::size_t>(kSize))
        m_files.resize(kSize);
    Save();
}

void CRecentFileList::Save() const {
    const RegistryKey key = OpenProfileKey(kSubKey);
    if (!key.IsOpen())
        return;
    for (int i = 0; i < kSize; ++i) {
        if (i < static_cast<int>(m_files.size()))
            key.SetString(ValueName(i), m_files[i]);
        else
            key.DeleteValue(ValueName(i));
    }
}
