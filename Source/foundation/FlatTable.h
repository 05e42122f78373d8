#pragma once
// A hash table whose entries lie in one array (open addressing, linear
// probing), for indexes that hold an entry per page or per link: an entry
// costs its own bytes over the load factor, with no node, allocator header
// or bucket array. Entries of equal keys may repeat; lookups take a
// predicate, so an entry's key can be anything its hash is computed from.
//
// Traits: static std::size_t Hash(const Entry&); static bool IsEmpty(const
// Entry&). A value-initialised Entry is empty. An entry's address is valid
// until the table next changes.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

template <class Entry, class Traits>
class CFlatTable {
public:
    CFlatTable() = default;
    CFlatTable(const CFlatTable&) = delete;
    CFlatTable& operator=(const CFlatTable&) = delete;

    std::size_t Size() const { return m_size; }
    std::size_t Capacity() const { return m_capacity; }

    // The first entry in hash's probe run that match accepts, or null.
    template <class Match>
    Entry* Find(std::size_t hash, Match&& match) const {
        if (m_size == 0)
            return nullptr;
        for (std::size_t i = Home(hash);; i = Next(i)) {
            Entry& entry = m_slots[i];
            if (Traits::IsEmpty(entry))
                return nullptr;
            if (match(entry))
                return &entry;
        }
    }

    // Adds entry behind every entry of its hash already present.
    Entry& Insert(Entry entry) {
        if ((m_size + 1) * 4 > m_capacity * 3)
            Grow();
        ++m_size;
        return Place(std::move(entry));
    }

    // Removes an entry that Find gave; entries after it in its run move up,
    // so that no lookup stops early.
    void Erase(Entry& erased) {
        std::size_t hole = std::size_t(&erased - m_slots.get());
        for (std::size_t i = Next(hole);; i = Next(i)) {
            Entry& entry = m_slots[i];
            if (Traits::IsEmpty(entry))
                break;
            // An entry moves into the hole unless its home lies after the
            // hole, up to the entry (cyclically).
            const std::size_t home = Home(Traits::Hash(entry));
            const bool homeBetween =
                hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
            if (!homeBetween) {
                m_slots[hole] = std::move(entry);
                hole = i;
            }
        }
        m_slots[hole] = Entry{};
        --m_size;
    }

    void Clear() {
        m_slots.reset();
        m_capacity = 0;
        m_size = 0;
        m_shift = 64;
    }

    template <class Function>
    void ForEach(Function&& function) const {
        for (std::size_t i = 0; i < m_capacity; ++i)
            if (!Traits::IsEmpty(m_slots[i]))
                function(m_slots[i]);
    }

private:
    // Fibonacci hashing spreads hashes that differ only in high or low bits
    // (pointers, small numbers) over the table.
    std::size_t Home(std::size_t hash) const {
        return std::size_t((uint64_t(hash) * 0x9E3779B97F4A7C15ull) >> m_shift);
    }
    std::size_t Next(std::size_t i) const { return (i + 1) & (m_capacity - 1); }

    Entry& Place(Entry entry) {
        std::size_t i = Home(Traits::Hash(entry));
        while (!Traits::IsEmpty(m_slots[i]))
            i = Next(i);
        m_slots[i] = std::move(entry);
        return m_slots[i];
    }

    void Grow() {
        const std::size_t capacity = m_capacity ? m_capacity * 2 : 8;
        std::unique_ptr<Entry[]> old = std::exchange(m_slots, std::make_unique<Entry[]>(capacity));
        const std::size_t oldCapacity = std::exchange(m_capacity, capacity);
        m_shift = 64 - std::countr_zero(capacity);
        for (std::size_t i = 0; i < oldCapacity; ++i)
            if (!Traits::IsEmpty(old[i]))
                Place(std::move(old[i]));
    }

    std::unique_ptr<Entry[]> m_slots;
    std::size_t m_capacity = 0; // a power of two, or 0
    std::size_t m_size = 0;
    int m_shift = 64;
};
