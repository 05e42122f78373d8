/*
 * Keeps each list as numbered string values in its own sub-key: Read fills the entries from values
 * 1, 2, ... and Write puts them back, then deletes numbers left over from a longer list. FromStore
 * is the one step subclasses change, so UTF-8 lists make what they read valid while system-encoded
 * lists keep the bytes, and the recent-address list grows at the front and is cut to a fixed
 * length.
 */
#include "foundation/PrefsStrList.h"

#include "foundation/TextConvert.h"

#include <algorithm>

namespace {

// The number of entries Trim keeps; with the one then added in front the list holds 10.
constexpr std::size_t kRecentKept = 9;

} // namespace

const std::string* CPrefsStrList::GetPrefsListItem(std::size_t n) const {
    return n < m_entries.size() ? &m_entries[n] : nullptr;
}

void CPrefsStrList::SetPrefsListItem(std::size_t n, std::string text) {
    if (n < m_entries.size())
        m_entries[n] = std::move(text);
}

int CPrefsStrList::Find(std::string_view text) const {
    const auto it = std::find(m_entries.begin(), m_entries.end(), text);
    return it == m_entries.end() ? -1 : static_cast<int>(it - m_entries.begin());
}

void CPrefsStrList::Add(std::string text) { m_entries.push_back(std::move(text)); }

void CPrefsStrList::Remove(std::string_view text) { std::erase(m_entries, text); }

std::string CPrefsStrList::ValueName(std::size_t number) const {
    return m_valuePrefix + std::to_string(number);
}

void CPrefsStrList::Read(const RegistryKey& key) {
    const RegistryOpenResult sub = OpenSubKeyForRead(key);
    if (sub.error)
        return;
    // A sub-key that already existed replaces the defaults even when it holds no values; a freshly
    // created one holds none, so the defaults stay.
    if (!sub.created)
        m_entries.clear();
    for (std::size_t n = 1;; ++n) {
        auto value = sub.key.Query(ValueName(n));
        if (!value)
            break;
        // A value of another type is skipped without ending the list.
        if (value->type != RegType::String)
            continue;
        std::string entry = FromStore(std::move(value->bytes));
        // Entries already present are overwritten in place; the rest are appended.
        if (n - 1 < m_entries.size())
            m_entries[n - 1] = std::move(entry);
        else
            m_entries.push_back(std::move(entry));
    }
}

void CPrefsStrList::Write(const RegistryKey& key) const {
    const RegistryOpenResult sub = key.CreateSubKey(GetName());
    if (sub.error)
        return;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (sub.key.SetString(ValueName(i + 1), m_entries[i]) != 0)
            break;
    // Deletes N+1, N+2, ... until the first delete fails, so a list shrunk from 5 entries to 3
    // loses values 4 and 5.
    for (std::size_t n = m_entries.size() + 1; sub.key.DeleteValue(ValueName(n)) == 0; ++n) {
    }
}

void CPrefsOsStrList::AddFront(std::string text) {
    m_entries.insert(m_entries.begin(), std::move(text));
}

void CPrefsOsStrList::Trim() {
    if (m_entries.size() > kRecentKept)
        m_entries.resize(kRecentKept);
}

std::string CPrefsUtfStrList::FromStore(std::string stored) const { return AnsiToUtf8(stored); }
