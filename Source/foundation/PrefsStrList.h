#pragma once
// List settings: a sub-key of string values named by a prefix and 1, 2, 3...
// ("Url1", "Url2"). An existing sub-key replaces the defaults, even when it
// holds no values; a new one keeps them.
#include "foundation/PrefsValue.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CPrefsStrList : public CPrefsValue {
public:
    CPrefsStrList(const char* subKey, const char* valuePrefix, std::vector<std::string> entries)
        : CPrefsValue(subKey), m_entries(std::move(entries)), m_valuePrefix(valuePrefix) {}

    const std::vector<std::string>& GetEntries() const { return m_entries; }
    void SetEntries(std::vector<std::string> entries) { m_entries = std::move(entries); }
    std::size_t GetCount() const { return m_entries.size(); }

    // Entry n (0-based), or nullptr past the end.
    const std::string* GetPrefsListItem(std::size_t n) const;
    // Past the end nothing changes.
    void SetPrefsListItem(std::size_t n, std::string text);
    // The index of the first entry equal to text (exact, case-sensitive), or -1.
    int Find(std::string_view text) const;
    void Add(std::string text);
    // Removes every entry equal to text.
    void Remove(std::string_view text);

    // Reads pattern 1, 2, ... until the first missing value.
    void Read(const RegistryKey& key) override;
    // Writes every entry, then deletes the higher numbers still stored.
    void Write(const RegistryKey& key) const override;

protected:
    virtual std::string FromStore(std::string stored) const { return stored; }
    std::vector<std::string> m_entries;

private:
    std::string ValueName(std::size_t number) const;

    const char* m_valuePrefix;
};

// Entries in the system's own encoding.
class CPrefsOsStrList : public CPrefsStrList {
public:
    CPrefsOsStrList(const char* subKey, const char* valuePrefix,
                    std::vector<std::string> entries = {})
        : CPrefsStrList(subKey, valuePrefix, std::move(entries)) {}

    void AddFront(std::string text);
    // Drops entries from the end until at most 9 remain, so that the recent
    // addresses keep 10 with the new one in front.
    void Trim();
};

// Entries in UTF-8; what is read is made valid UTF-8.
class CPrefsUtfStrList : public CPrefsStrList {
public:
    CPrefsUtfStrList(const char* subKey, const char* valuePrefix,
                     std::vector<std::string> entries = {})
        : CPrefsStrList(subKey, valuePrefix, std::move(entries)) {}

protected:
    std::string FromStore(std::string stored) const override;
};
