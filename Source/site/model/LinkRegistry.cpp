/*
 * Maps each key text to the link that holds it, using three parallel structures: m_held, a dense
 * vector of key/link pairs, and two flat hash indexes over it. m_byKey files each entry under its
 * key's pooled identity, and m_byLink files it under its link's address. An index slot records a
 * place in m_held plus one. Drop keeps m_held dense by moving the last entry into the hole, so
 * both index slots of that moved entry have to be renumbered. Each link stores its registry's
 * number in m_registry, and Enter, Remove and Clear update it so that the number stays 0 once the
 * link holds no key.
 */
#include "site/model/LinkRegistry.h"

#include "site/model/Link.h"

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>

namespace {

// Live registries by number; 0 names none. A model has one registry, and a
// file being opened or a test a few more, so a small table serves.
constexpr std::size_t kMaxRegistries = 1024;
std::mutex s_numbersMutex;
std::array<std::atomic<CLinkRegistry*>, kMaxRegistries> s_registries{};

} // namespace

CLinkRegistry::CLinkRegistry() {
    // The lock makes the scan and the store one step, so two registries made at the same time
    // cannot take the same number. Number 0 is skipped because 0 in a link means no registry.
    const std::lock_guard lock(s_numbersMutex);
    for (std::size_t number = 1; number < kMaxRegistries; ++number) {
        // A number freed by a destroyed registry is reused here; numbers above 1023 are never
        // handed out.
        if (!s_registries[number].load(std::memory_order_relaxed)) {
            s_registries[number].store(this, std::memory_order_release);
            m_number = uint16_t(number);
            return;
        }
    }
    throw std::length_error("too many link registries");
}

CLinkRegistry::~CLinkRegistry() {
    // Clear runs before the number is freed, so no link is left holding the number of a registry
    // that is gone.
    Clear();
    const std::lock_guard lock(s_numbersMutex);
    s_registries[m_number].store(nullptr, std::memory_order_release);
}

CLinkRegistry& CLinkRegistry::FromNumber(uint16_t number) {
    // The acquire load pairs with the release store in the constructor, so another thread sees a
    // fully published registry.
    return *s_registries[number].load(std::memory_order_acquire);
}

uint32_t CLinkRegistry::KeyHash(const CInternString& key) {
    return uint32_t(std::hash<const void*>()(key.Id()) >> 3); // records are 8-aligned
}

uint32_t CLinkRegistry::LinkHash(const CLink* link) {
    return uint32_t(std::hash<const void*>()(link) >> 3); // slots are 8-aligned
}

CLinkRegistry::Slot* CLinkRegistry::FindKey(const CInternString& key) const {
    return m_byKey.Find(
        KeyHash(key), [this, &key](const Slot& slot) { return m_held[slot.place - 1].key == key; });
}

CLinkRegistry::Slot* CLinkRegistry::FindHeldBy(const CLink& link) const {
    return m_byLink.Find(LinkHash(&link), [this, &link](const Slot& slot) {
        return m_held[slot.place - 1].link == &link;
    });
}

CLinkRegistry::Slot& CLinkRegistry::SlotOf(const Index& index, uint32_t hash, std::size_t place) {
    // The slot is dereferenced without a check, so the held entry at place must be filed in index
    // under hash.
    return *index.Find(hash, [place](const Slot& slot) { return slot.place == place + 1; });
}

void CLinkRegistry::Drop(std::size_t place) {
    Held& held = m_held[place];
    // Both slots of the dropped entry are erased while its key and link are still readable,
    // because their hashes are needed to find them.
    m_byKey.Erase(SlotOf(m_byKey, KeyHash(held.key), place));
    m_byLink.Erase(SlotOf(m_byLink, LinkHash(held.link), place));
    const std::size_t last = m_held.size() - 1;
    if (place != last) {
        Held& moved = m_held[last];
        // Example: with five held entries, dropping place 1 moves entry 4. Its two slots change
        // from 5 to 2 before the pop, otherwise they would point past the end of m_held.
        SlotOf(m_byKey, KeyHash(moved.key), last).place = uint32_t(place + 1);
        SlotOf(m_byLink, LinkHash(moved.link), last).place = uint32_t(place + 1);
        held = std::move(moved);
    }
    m_held.pop_back();
}

void CLinkRegistry::Enter(CLink& link, const CInternString& key) {
    Slot* const slot = FindKey(key);
    if (slot) {
        const std::size_t place = slot->place - 1;
        CLink* const holder = m_held[place].link;
        // A key held by a link that has a target page is never taken over, and entering a link
        // under a key it already holds changes nothing.
        if (holder == &link || holder->GetTargetPage())
            return;
        // The key passes from its holder to link; a holder left with no key
        // leaves.
        m_byLink.Erase(SlotOf(m_byLink, LinkHash(holder), place));
        m_held[place].link = &link;
        // The holder gives up only this key. If FindHeldBy still finds another key for it, it
        // stays registered.
        if (!FindHeldBy(*holder))
            holder->m_registry = 0;
        m_byLink.Insert({uint32_t(place + 1), LinkHash(&link)});
    }
    // A link belongs to one registry at most, so entering it here removes all of its keys from the
    // other registry.
    if (link.m_registry && link.m_registry != m_number)
        FromNumber(link.m_registry).Remove(link);
    link.m_registry = m_number;
    if (slot)
        return;
    // Places are stored plus one in 32 bits, and 0 is reserved for an empty slot.
    if (m_held.size() >= UINT32_MAX - 1)
        throw std::length_error("too many registered links");
    m_held.push_back({&link, key});
    const auto place = uint32_t(m_held.size());
    m_byKey.Insert({place, KeyHash(key)});
    m_byLink.Insert({place, LinkHash(&link)});
}

void CLinkRegistry::Remove(CLink& link) {
    if (link.m_registry != m_number)
        return;
    // FindHeldBy is run again after every Drop, because Drop moves entries and renumbers their
    // slots.
    while (const Slot* slot = FindHeldBy(link))
        Drop(slot->place - 1);
    link.m_registry = 0;
}

CLink* CLinkRegistry::Find(const CInternString& key) const {
    const Slot* const slot = FindKey(key);
    return slot ? m_held[slot->place - 1].link : nullptr;
}

void CLinkRegistry::Clear() {
    // Links are detached before the entries are dropped, while the pointers can still be reached.
    for (Held& held : m_held)
        held.link->m_registry = 0;
    m_held.clear();
    m_byKey.Clear();
    m_byLink.Clear();
}

std::size_t CLinkRegistry::EstimateMemory() const {
    // The estimate counts reserved capacity, not just the entries in use.
    return m_held.capacity() * sizeof(Held) +
           (m_byKey.Capacity() + m_byLink.Capacity()) * sizeof(Slot);
}
