#pragma once
// The style of the tree map: the shared settings and how many levels the
// tree shows open when it is first shown.
#include "maps/MapStyleId.h"
#include "maps/PlainMapStyle.h"

class CTreeMapStyle : public CPlainMapStyle<FourCC("TreS"), kStyleTreeMap> {
public:
    // The base part, then the expansion depth, which files of versions
    // before 5 lack.
    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    void LoadSettings(const RegistryKey& key) override;
    void SaveSettings(const RegistryKey& key) override;
    std::unique_ptr<CMapStyle> Clone() const override {
        return std::make_unique<CTreeMapStyle>(*this);
    }

    // Rows down to this level are open at first.
    CPrefsLong expansionDepth{"expansionDepth", 2};
};
