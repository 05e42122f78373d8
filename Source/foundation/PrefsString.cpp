/*
 * Reads and writes a text setting as one string value; FromStore lets the UTF-8 variant make what
 * it reads valid UTF-8.
 */
#include "foundation/PrefsString.h"

#include "foundation/TextConvert.h"

void CPrefsOsStr::Read(const RegistryKey& key) {
    if (auto stored = key.QueryString(GetName()))
        m_value = FromStore(std::move(*stored));
}

void CPrefsOsStr::Write(const RegistryKey& key) const { key.SetString(GetName(), m_value); }

std::string CPrefsUtfStr::FromStore(std::string stored) const { return AnsiToUtf8(stored); }
