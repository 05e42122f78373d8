/*
 * Stores the tree map style's expansion depth after the base style's fields in site files and
 * beside the base settings in the registry. Files older than version 5 leave the default of 2.
 */
#include "maps/TreeMapStyle.h"

#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

void CTreeMapStyle::Read(CObjIStream& in) {
    CMapStyle::Read(in);
    if (in.GetObjectVersion() >= 5)
        expansionDepth = in.ReadLong();
}

void CTreeMapStyle::Write(CObjOStream& out) const {
    CMapStyle::Write(out);
    out.WriteLong(expansionDepth);
}

void CTreeMapStyle::LoadSettings(const RegistryKey& key) {
    expansionDepth.Read(key);
    CMapStyle::LoadSettings(key);
}

void CTreeMapStyle::SaveSettings(const RegistryKey& key) {
    expansionDepth.Write(key);
    CMapStyle::SaveSettings(key);
}
