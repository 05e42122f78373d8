#pragma once
// Reading the fields a stored class gained over its versions: each field is
// in the file only from the version that brought it, and keeps its default
// when the file is older.
#include "foundation/PrefsValue.h"
#include "site/store/ObjIStream.h"

class CVersionedFields {
public:
    explicit CVersionedFields(CObjIStream& in) : m_in(in), m_version(in.GetObjectVersion()) {}

    int Version() const { return m_version; }
    // Reads value when the stored version is at least since.
    void Long(int since, CPrefsLong& value) {
        if (m_version >= since)
            value = m_in.ReadLong();
    }

private:
    CObjIStream& m_in;
    int m_version;
};
