#pragma once
// Fixed-size slots for records that a model holds by the hundred thousand
// (links, pages, tree nodes): carved from large blocks mapped from the
// system, so that a record costs its size, without an allocator header or
// the rounding to a size class. Records are made on one thread and freed on
// another, so the pool locks, with a spin lock: a slot is taken or given
// back in a few instructions. A freed slot is reused before a new one is
// carved; a block that becomes wholly free is handed back to the system,
// except one kept for the next records, so that closing a large model
// returns its memory and a single record made and freed in a loop does not
// map and unmap a block each time.
//
// Under AddressSanitizer the pool works as in every other build, and tells
// the sanitizer what it does: a slot not handed out is poisoned, so a record
// used after it was freed is reported, and the blocks are roots of the leak
// check, which does not look into mapped memory by itself.
#include "platform/SpinLock.h"

#include <cstddef>
#include <mutex>

namespace sys {

class CSlabPool {
public:
    // Bytes a block maps; a slot never spans two blocks.
    static constexpr std::size_t kBlockBytes = std::size_t(256) << 10;
    static constexpr std::size_t kSlotAlign = alignof(void*);

    // Slots of slotSize bytes (rounded up to a pointer's alignment); the
    // pool maps nothing until the first slot is asked for, so it can be a
    // constant-initialised static that outlives every record.
    constexpr explicit CSlabPool(std::size_t slotSize)
        : m_slotSize((slotSize + kSlotAlign - 1) / kSlotAlign * kSlotAlign) {}
    CSlabPool(const CSlabPool&) = delete;
    CSlabPool& operator=(const CSlabPool&) = delete;

    // One slot; throws std::bad_alloc when the system has no memory.
    void* Allocate();
    // Returns a slot that Allocate gave.
    void Deallocate(void* slot) noexcept;

    // A class's operator new and delete: a record of the slot's size takes a
    // slot, anything else (a larger derived class) the heap.
    void* New(std::size_t size) { return size != m_slotSize ? ::operator new(size) : Allocate(); }
    void Delete(void* record, std::size_t size) noexcept {
        if (size != m_slotSize)
            ::operator delete(record);
        else
            Deallocate(record);
    }

    std::size_t SlotSize() const { return m_slotSize; }
    std::size_t SlotsPerBlock() const;
    // Slots in use and blocks mapped, for tests and memory figures.
    std::size_t LiveSlots() const;
    std::size_t MappedBlocks() const;

private:
    struct Block;
    static constexpr std::size_t kHeaderBytes = 64;

    Block* MapBlock();
    void UnmapBlock(Block* block) noexcept;
    void Unlist(Block* block) noexcept;
    void List(Block* block) noexcept;

    const std::size_t m_slotSize;
    mutable CSpinLock m_lock;
    // Blocks with a free or a not yet carved slot, most recently freed into
    // first.
    Block* m_open = nullptr;
    std::size_t m_blocks = 0;
    std::size_t m_emptyBlocks = 0;
    std::size_t m_live = 0;
};

// A base that gives the records of class T slots of a pool of their own:
//   class CLink : public CPersistent<...>, public sys::CSlabAllocated<CLink>
template <class T>
class CSlabAllocated {
public:
    static void* operator new(std::size_t size) { return s_slots.New(size); }
    static void operator delete(void* record, std::size_t size) noexcept {
        s_slots.Delete(record, size);
    }

private:
    static inline constinit CSlabPool s_slots{sizeof(T)};
};

} // namespace sys
