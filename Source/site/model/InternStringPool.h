#pragma once
// The storage behind CInternString: every distinct text once, as one record
// in large blocks that are only ever appended to, found through an
// open-addressing table. Records never move and are never freed, which is
// what lets handles point straight at them and read them without the lock.
//
// Invariants: the table holds every record exactly once, keyed by its text's
// hash; a slot names its record by a 32-bit reference (block index and
// offset in 4-byte units) and keeps the full hash, so probing and growing
// the table never touch the records of other texts.
#include "site/model/InternString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

class CInternStringPool {
public:
    using Record = CInternString::Record;

    CInternStringPool();
    CInternStringPool(const CInternStringPool&) = delete;
    CInternStringPool& operator=(const CInternStringPool&) = delete;

    // The record of a text that is not empty, entered with no use when new.
    Record* Enter(std::string_view text);
    // The record of a pooled text, or null.
    Record* Find(std::string_view text) const;

    std::size_t Size() const;
    std::size_t Bytes() const;

private:
    struct Slot {
        std::uint32_t hash;
        std::uint32_t ref;
    };
    struct Probe {
        Record* record;   // null when the text is not pooled
        std::size_t slot; // where it is, or the free slot where it belongs
    };

    static std::uint32_t Hash(std::string_view text) noexcept;
    Probe Locate(std::string_view text, std::uint32_t hash) const noexcept;
    Record* At(std::uint32_t ref) const noexcept;
    std::uint32_t Append(std::string_view text);
    void Grow();

    mutable std::mutex m_lock;
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::uint32_t m_current = 0; // the block records are appended to
    std::size_t m_used = 0;      // bytes used of it
    std::size_t m_blockBytes = 0;
    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};
