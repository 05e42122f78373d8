#pragma once
// The colour dialogs' 16 custom colours (COLORREF: red in the low byte), kept
// in a sub-key as DWORDs "Color<row>-<column>", rows and columns 1 to 4.
#include "foundation/PrefsValue.h"

#include <array>
#include <cstdint>

class CPrefsColors : public CPrefsValue {
public:
    using Colors = std::array<uint32_t, 16>;

    CPrefsColors(const char* subKey, const char* valuePrefix, const Colors& colors)
        : CPrefsValue(subKey), m_valuePrefix(valuePrefix), m_colors(colors) {}

    const Colors& GetColors() const { return m_colors; }
    void SetColors(const Colors& colors) { m_colors = colors; }

    void Read(const RegistryKey& key) override;
    void Write(const RegistryKey& key) const override;

private:
    std::string ValueName(int row, int column) const;

    const char* m_valuePrefix;
    Colors m_colors;
};
