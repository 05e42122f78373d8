/*
 * Keeps the registry of persistent classes in a vector searched in order by tag, and creates
 * objects for stored bodies through each class's factory. An unregistered tag or a stored version
 * newer than the registered one throws CError.
 */
#include "site/store/PersistentClasses.h"

#include "foundation/Error.h"

#include <algorithm>
#include <cassert>

CPersistentClasses g_persistentClasses;

void CPersistentClasses::Add(const PersistentClassInfo& info) {
    auto it = std::find_if(m_classes.begin(), m_classes.end(),
                           [&](const PersistentClassInfo& c) { return c.tag == info.tag; });
    // A duplicate tag stops a debug build. Otherwise the record is replaced in place, keeping its
    // position.
    assert(it == m_classes.end() && "persistent class tag registered twice");
    if (it != m_classes.end())
        *it = info;
    else
        m_classes.push_back(info);
}

const PersistentClassInfo* CPersistentClasses::Find(uint32_t tag) const noexcept {
    for (const PersistentClassInfo& info : m_classes)
        if (info.tag == tag)
            return &info;
    return nullptr;
}

const PersistentClassInfo& CPersistentClasses::FindPersistentClass(uint32_t tag) const {
    if (const PersistentClassInfo* info = Find(tag))
        return *info;
    throw CError(ERR_INTERNAL, ERR_HERE);
}

std::unique_ptr<CPersistentObj>
CPersistentClasses::CreatePersistentObject(uint32_t tag, uint16_t storedVersion) const {
    const PersistentClassInfo& info = FindPersistentClass(tag);
    // A stored version equal to or below the registered one is accepted, and the class's Read
    // handles the older layout.
    if (storedVersion > info.version)
        throw CError(ERR_NEWER_VERSION, ERR_HERE);
    // The factory gives a new default-constructed object of the class.
    return info.factory();
}
