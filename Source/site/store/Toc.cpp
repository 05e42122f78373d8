/*
 * Builds the writer's table of contents. IndexOf gives each new object the next index and queues
 * it. WriteObjects then writes the queued bodies in index order and records their offsets and
 * sizes. Write emits the count and the entries. The constructor places entry 0 for null, so
 * IndexOf(nullptr) gives 0 without touching an object.
 */
#include "site/store/Toc.h"

#include "foundation/Log.h"
#include "site/store/ObjOStream.h"

CToc::CToc() {
    m_entries.emplace_back();
    m_objects.push_back(nullptr);
    m_indexes.emplace(nullptr, 0);
}

void CToc::Reserve(std::size_t count) {
    m_entries.reserve(count);
    m_objects.reserve(count);
    m_indexes.reserve(count);
}

uint32_t CToc::IndexOf(const CPersistentObj* object) {
    // A repeat returns its first index. A new object gets the current size, so the first object
    // after entry 0 gets 1.
    const auto [it, added] = m_indexes.try_emplace(object, uint32_t(m_entries.size()));
    if (added) {
        CTocEntry entry;
        entry.index = it->second;
        entry.tag = object->GetClassId();
        entry.version = object->GetVersion();
        m_entries.push_back(entry);
        m_objects.push_back(object);
    }
    return it->second;
}

void CToc::WriteObjects(CObjOStream& out) {
    // Bodies append entries for the objects they meet first, so the count is
    // taken again at every step and the bodies lie breadth-first from the root.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        // Entry 0 has no object and keeps kNone as its offset and size, as IsValid requires.
        if (const CPersistentObj* object = m_objects[i]) {
            const uint32_t start = out.Offset32();
            object->Write(out);
            m_entries[i].offset = start;
            m_entries[i].size = out.Offset32() - start;
        }
        if (out.m_progress)
            out.m_progress(uint32_t(i), uint32_t(m_entries.size()));
    }
}

void CToc::Write(CObjOStream& out) const {
    g_theLog.Printf(LOG_TRACE, "CToc::Write %d toc entries, %d map entries\n",
                    int(m_entries.size()), int(m_indexes.size()));
    out.WriteInt(uint32_t(m_entries.size()));
    for (const CTocEntry& entry : m_entries) {
        out.WriteInt(entry.index);
        out.WriteInt(entry.tag);
        out.WriteInt(entry.offset);
        out.WriteInt(entry.size);
        // Four 4-byte fields and a 2-byte version make the 18 bytes of kTocEntrySize.
        out.WriteShort(entry.version);
    }
}
