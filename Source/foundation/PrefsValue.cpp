/*
 * Opens list sub-keys for reading and reads and writes numbers as DWORD values.
 */
#include "foundation/PrefsValue.h"

RegistryOpenResult CPrefsValue::OpenSubKeyForRead(const RegistryKey& key) const {
    return key.IsWritable() ? key.CreateSubKey(m_name) : key.OpenSubKey(m_name, false);
}

void CPrefsLong::Read(const RegistryKey& key) {
    if (const auto stored = key.QueryDword(GetName())) {
        // A stored 0xFFFFFFFF reads as -1, so with minimum 0 the default stays.
        const auto value = static_cast<int32_t>(*stored);
        if (value >= m_minimum)
            m_value = value;
    }
}

void CPrefsLong::Write(const RegistryKey& key) const {
    key.SetDword(GetName(), static_cast<uint32_t>(m_value));
}
