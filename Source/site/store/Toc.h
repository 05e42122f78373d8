#pragma once
// The writer's table of contents: one entry per object met, in the order
// met, and a map from object to index so that each object is stored once.
#include "site/store/ObjStreamFormat.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CObjOStream;

class CToc {
public:
    // Holds entry 0, the null pointer.
    CToc();

    void Reserve(std::size_t count);
    // The object's index, appending an entry the first time it is met.
    uint32_t IndexOf(const CPersistentObj* object);

    // Writes the bodies in index order, including those of objects met while
    // writing them, and records their offsets and sizes.
    void WriteObjects(CObjOStream& out);
    // Writes the count and the entries.
    void Write(CObjOStream& out) const;

    std::size_t Count() const { return m_entries.size(); }
    const CTocEntry& Entry(std::size_t index) const { return m_entries[index]; }

private:
    std::vector<CTocEntry> m_entries;
    std::vector<const CPersistentObj*> m_objects;
    std::unordered_map<const CPersistentObj*, uint32_t> m_indexes;
};
