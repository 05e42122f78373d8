#include "site/model/InternStringPool.h"

#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

// Records start on 4-byte boundaries, as their length field wants.
constexpr std::size_t kUnit = 4;
constexpr unsigned kOffsetBits = 16;
constexpr std::size_t kBlockBytes = kUnit << kOffsetBits; // 256 KiB
constexpr std::size_t kMaxBlocks = std::size_t(1) << (32 - kOffsetBits);
// A record larger than this gets a block of its own, so that a long text
// never leaves most of a shared block unused.
constexpr std::size_t kOwnBlockBytes = kBlockBytes / 4;
// No record fits at the last unit of a block, so no reference is this one.
constexpr std::uint32_t kNoRef = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kInitialSlots = 1024;

std::size_t RecordBytes(std::size_t length) {
    return (sizeof(CInternString::Record) + length + 1 + kUnit - 1) / kUnit * kUnit;
}

// A text's first slot: its hash scaled to the table, so that the table's size
// need not be a power of two.
std::size_t Home(std::uint32_t hash, std::size_t slots) {
    return std::size_t((std::uint64_t(hash) * slots) >> 32);
}

} // namespace

CInternStringPool::CInternStringPool() : m_used(kBlockBytes), m_slots(kInitialSlots, {0, kNoRef}) {
    static_assert(sizeof(Record) % kUnit == 0 && alignof(Record) <= kUnit);
}

std::uint32_t CInternStringPool::Hash(std::string_view text) noexcept {
    const std::size_t hash = std::hash<std::string_view>{}(text);
    return std::uint32_t(hash ^ (std::uint64_t(hash) >> 32));
}

CInternStringPool::Record* CInternStringPool::At(std::uint32_t ref) const noexcept {
    return reinterpret_cast<Record*>(m_blocks[ref >> kOffsetBits].get() +
                                     (ref & ((1u << kOffsetBits) - 1)) * kUnit);
}

CInternStringPool::Probe CInternStringPool::Locate(std::string_view text,
                                                   std::uint32_t hash) const noexcept {
    const std::size_t slots = m_slots.size();
    std::size_t i = Home(hash, slots);
    for (;;) {
        const Slot& slot = m_slots[i];
        if (slot.ref == kNoRef)
            return {nullptr, i};
        if (slot.hash == hash) {
            Record* const record = At(slot.ref);
            if (record->length == text.size() &&
                std::memcmp(record->Text(), text.data(), text.size()) == 0)
                return {record, i};
        }
        if (++i == slots)
            i = 0;
    }
}

CInternStringPool::Record* CInternStringPool::Enter(std::string_view text) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max() - kOwnBlockBytes)
        throw std::length_error("text too long to pool");
    const std::uint32_t hash = Hash(text);
    std::lock_guard guard(m_lock);
    Probe probe = Locate(text, hash);
    if (probe.record)
        return probe.record;
    // At most three slots in four used, so that a probe for a missing text
    // ends after a few slots.
    if ((m_count + 1) * 4 > m_slots.size() * 3) {
        Grow();
        probe = Locate(text, hash);
    }
    const std::uint32_t ref = Append(text);
    m_slots[probe.slot] = {hash, ref};
    ++m_count;
    return At(ref);
}

CInternStringPool::Record* CInternStringPool::Find(std::string_view text) const {
    if (text.empty())
        return nullptr;
    const std::uint32_t hash = Hash(text);
    std::lock_guard guard(m_lock);
    return Locate(text, hash).record;
}

std::uint32_t CInternStringPool::Append(std::string_view text) {
    const std::size_t bytes = RecordBytes(text.size());
    const bool own = bytes > kOwnBlockBytes;
    if (own || m_used + bytes > kBlockBytes) {
        if (m_blocks.size() == kMaxBlocks)
            throw std::bad_alloc();
        const std::size_t size = own ? bytes : kBlockBytes;
        // Not zeroed: pages of a block become resident only as texts fill them.
        m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
        m_blockBytes += size;
        if (!own) {
            m_current = std::uint32_t(m_blocks.size() - 1);
            m_used = 0;
        }
    }
    const std::uint32_t block = own ? std::uint32_t(m_blocks.size() - 1) : m_current;
    const std::size_t offset = own ? 0 : m_used;
    if (!own)
        m_used += bytes;
    std::byte* const place = m_blocks[block].get() + offset;
    auto* const record = new (place) Record{std::uint32_t(text.size())};
    char* const characters = reinterpret_cast<char*>(record + 1);
    std::memcpy(characters, text.data(), text.size());
    characters[text.size()] = '\0';
    return block << kOffsetBits | std::uint32_t(offset / kUnit);
}

void CInternStringPool::Grow() {
    std::vector<Slot> slots(m_slots.size() + m_slots.size() / 2, Slot{0, kNoRef});
    for (const Slot& slot : m_slots) {
        if (slot.ref == kNoRef)
            continue;
        std::size_t i = Home(slot.hash, slots.size());
        while (slots[i].ref != kNoRef)
            if (++i == slots.size())
                i = 0;
        slots[i] = slot;
    }
    m_slots.swap(slots);
}

std::size_t CInternStringPool::Size() const {
    std::lock_guard guard(m_lock);
    return m_count;
}

std::size_t CInternStringPool::Bytes() const {
    std::lock_guard guard(m_lock);
    return m_blockBytes + m_slots.capacity() * sizeof(Slot) +
           m_blocks.capacity() * sizeof(m_blocks.front());
}
