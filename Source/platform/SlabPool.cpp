/*
 * Allocate takes a slot from the first block on the open list, either from that block's free list
 * or by carving the next untouched slot, and maps a new block when no block is open. Deallocate
 * finds a slot's block by masking its address, pushes the slot onto that block's free list and
 * puts a full block back on the open list. m_emptyBlocks counts mapped blocks with no live slot,
 * so that only one wholly free block stays mapped. Every counter and list is changed under m_lock.
 */
#include "platform/SlabPool.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace sys {

namespace {

// The leak check scans a block's records for the heap memory they hold.
void AddLeakRoot([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_register_root_region(block, bytes);
#endif
}

void RemoveLeakRoot([[maybe_unused]] void* block, [[maybe_unused]] std::size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_unregister_root_region(block, bytes);
#endif
}

} // namespace

// Lies at the start of its block, which is aligned to the block's size, so
// that a slot finds its block by rounding its address down.
struct CSlabPool::Block {
    // Links in the m_open list; both are null while the block is off it.
    Block* prev = nullptr;
    Block* next = nullptr;
    void* free = nullptr; // freed slots, each holding the next one's address
    std::uint32_t live = 0;
    std::uint32_t carved = 0; // slots handed out at least once; the rest are untouched pages
    // Tells Deallocate whether a block that was full must go back on m_open.
    bool listed = false;
};

// For example, 24-byte slots give (262144 - 64) / 24 = 10920 slots.
std::size_t CSlabPool::SlotsPerBlock() const { return (kBlockBytes - kHeaderBytes) / m_slotSize; }

void* CSlabPool::Allocate() {
    // A slot must hold the free-list link, and must fit after the header; the constexpr
    // constructor cannot reject either case, so the check is made here.
    if (m_slotSize < sizeof(void*) || m_slotSize > kBlockBytes - kHeaderBytes)
        throw std::bad_alloc();
    const std::lock_guard lock(m_lock);
    Block* const block = m_open ? m_open : MapBlock();
    // A block with no live slot was counted as empty, and it stops being empty now.
    if (block->live == 0)
        --m_emptyBlocks;
    void* slot;
    if (block->free) {
        slot = block->free;
        // Deallocate poisoned the whole slot, so it is unpoisoned before its link is read.
        ASAN_UNPOISON_MEMORY_REGION(slot, m_slotSize);
        block->free = *static_cast<void**>(slot);
    } else {
        // For example, the third 24-byte slot lies at offset 64 + 2 * 24 = 112.
        slot = reinterpret_cast<char*>(block) + kHeaderBytes + block->carved++ * m_slotSize;
        ASAN_UNPOISON_MEMORY_REGION(slot, m_slotSize);
    }
    ++block->live;
    ++m_live;
    // A block with no freed slot and no uncarved slot has nothing to give, so it leaves m_open
    // until Deallocate lists it again.
    if (!block->free && block->carved == SlotsPerBlock())
        Unlist(block);
    return slot;
}

void CSlabPool::Deallocate(void* slot) noexcept {
    if (!slot)
        return;
    const std::lock_guard lock(m_lock);
    // This is valid only because MapBlock aligns every block to kBlockBytes, which is a power of
    // two.
    auto* const block =
        reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(slot) & ~(kBlockBytes - 1));
    *static_cast<void**>(slot) = block->free;
    block->free = slot;
    ASAN_POISON_MEMORY_REGION(slot, m_slotSize);
    --block->live;
    --m_live;
    if (!block->listed)
        List(block);
    if (block->live != 0)
        return;
    // The first wholly free block is kept mapped and listed, so that one record allocated and
    // freed in a loop does not map and unmap a block each time.
    if (m_emptyBlocks == 0) {
        ++m_emptyBlocks;
        return;
    }
    Unlist(block);
    UnmapBlock(block);
}

std::size_t CSlabPool::LiveSlots() const {
    const std::lock_guard lock(m_lock);
    return m_live;
}

std::size_t CSlabPool::MappedBlocks() const {
    const std::lock_guard lock(m_lock);
    return m_blocks;
}

CSlabPool::Block* CSlabPool::MapBlock() {
    // The header must fit in kHeaderBytes and keep the first slot aligned.
    static_assert(sizeof(Block) <= kHeaderBytes && kHeaderBytes % kSlotAlign == 0);
    // Twice the size, then the ends cut off, leaves one aligned block.
    void* const mapped = ::mmap(nullptr, 2 * kBlockBytes, PROT_READ | PROT_WRITE,
                                MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    // For example, if mmap returns 0x...10000, the aligned address is 0x...40000: 0x30000 bytes
    // are cut from the front and 0x10000 from the tail.
    const std::uintptr_t aligned = (start + kBlockBytes - 1) & ~(kBlockBytes - 1);
    if (aligned != start)
        ::munmap(mapped, aligned - start);
    // When the mapping is already aligned, the tail is the whole second half.
    if (const std::size_t tail = kBlockBytes - (aligned - start); tail != 0)
        ::munmap(reinterpret_cast<void*>(aligned + kBlockBytes), tail);
    Block* const block = new (reinterpret_cast<void*>(aligned)) Block;
    ASAN_POISON_MEMORY_REGION(reinterpret_cast<char*>(block) + kHeaderBytes,
                              kBlockBytes - kHeaderBytes);
    AddLeakRoot(block, kBlockBytes);
    ++m_blocks;
    // The new block counts as empty until Allocate, which called MapBlock, takes a slot from it.
    ++m_emptyBlocks;
    List(block);
    return block;
}

void CSlabPool::UnmapBlock(Block* block) noexcept {
    block->~Block();
    RemoveLeakRoot(block, kBlockBytes);
    // The range is unpoisoned so that memory mapped at the same address later is not reported.
    ASAN_UNPOISON_MEMORY_REGION(block, kBlockBytes);
    ::munmap(block, kBlockBytes);
    --m_blocks;
}

// The block is pushed at the front, so the block most recently freed into is used first.
void CSlabPool::List(Block* block) noexcept {
    block->prev = nullptr;
    block->next = m_open;
    if (m_open)
        m_open->prev = block;
    m_open = block;
    block->listed = true;
}

void CSlabPool::Unlist(Block* block) noexcept {
    if (block->prev)
        block->prev->next = block->next;
    else
        m_open = block->next;
    if (block->next)
        block->next->prev = block->prev;
    block->prev = block->next = nullptr;
    block->listed = false;
}

} // namespace sys
