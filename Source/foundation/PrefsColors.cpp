/*
 * Reads and writes the 16 custom colours as DWORD values in their own sub-key, row by row. A
 * missing sub-key or value leaves the colours in memory unchanged.
 */
#include "foundation/PrefsColors.h"

#include <string>

std::string CPrefsColors::ValueName(int row, int column) const {
    // With the prefix "Color", row 2 and column 3 give "Color2-3".
    return m_valuePrefix + std::to_string(row) + "-" + std::to_string(column);
}

void CPrefsColors::Read(const RegistryKey& key) {
    const RegistryOpenResult sub = OpenSubKeyForRead(key);
    if (sub.error)
        return;
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= 4; ++column)
            if (const auto color = sub.key.QueryDword(ValueName(row, column)))
                m_colors[static_cast<std::size_t>((row - 1) * 4 + column - 1)] = *color;
}

void CPrefsColors::Write(const RegistryKey& key) const {
    const RegistryOpenResult sub = key.CreateSubKey(GetName());
    // When the sub-key cannot be created, nothing is written and no error is reported.
    if (sub.error)
        return;
    for (int row = 1; row <= 4; ++row)
        for (int column = 1; column <= 4; ++column)
            sub.key.SetDword(ValueName(row, column),
                             m_colors[static_cast<std::size_t>((row - 1) * 4 + column - 1)]);
}
