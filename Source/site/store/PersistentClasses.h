#pragma once
// The registry of persistent classes: from a tag and a stored version in a
// site file's table of contents it creates an object of the right class.
#include "site/model/PersistentObj.h"

#include <memory>
#include <vector>

struct PersistentClassInfo {
    using Factory = std::unique_ptr<CPersistentObj> (*)();
    Factory factory;
    uint32_t tag;
    uint16_t version;
};

class CPersistentClasses {
public:
    constexpr CPersistentClasses() = default;

    // A class T with static constexpr kClassId and kVersion, default
    // constructible without side effects (the reader makes one per entry).
    template <class T>
    void Register() {
        Add({[]() -> std::unique_ptr<CPersistentObj> { return std::make_unique<T>(); }, T::kClassId,
             T::kVersion});
    }
    // A tag registered again replaces the earlier record.
    void Add(const PersistentClassInfo& info);

    // The record of tag, or nullptr.
    const PersistentClassInfo* Find(uint32_t tag) const noexcept;
    // The record of tag; an unregistered tag throws ERR_INTERNAL.
    const PersistentClassInfo& FindPersistentClass(uint32_t tag) const;
    // A new object of tag's class for a body of storedVersion: a version
    // above the registered one throws ERR_NEWER_VERSION, an unregistered tag
    // ERR_INTERNAL.
    std::unique_ptr<CPersistentObj> CreatePersistentObject(uint32_t tag,
                                                           uint16_t storedVersion) const;

    const std::vector<PersistentClassInfo>& Classes() const noexcept { return m_classes; }

private:
    std::vector<PersistentClassInfo> m_classes;
};

// The program's registry, filled once at start-up.
extern CPersistentClasses g_persistentClasses;

// Registers the model's stored classes (the maps layer registers the
// program's, these among them).
void RegisterModelClasses(CPersistentClasses& classes);
