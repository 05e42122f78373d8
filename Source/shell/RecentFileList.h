#pragma once
// The four most recently opened files, newest first, kept in the settings
// sub-key "Recent File List" as "File1" to "File4".
#include <string>
#include <vector>

class CRecentFileList {
public:
    static constexpr int kSize = 4;

    void Load();
    // Puts path first (once) and writes the list back.
    void Add(const std::string& path);
    const std::vector<std::string>& GetFiles() const { return m_files; }

private:
    void Save() const;

    std::vector<std::string> m_files;
};
