#include "platform/SlabPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

using sys::CSlabPool;

TEST(SlabPoolTest, SlotsAreDistinctAlignedAndHoldTheirBytes) {
    CSlabPool pool(60); // rounded up to 64
    ASSERT_EQ(pool.SlotSize(), 64u);
    const std::size_t count = pool.SlotsPerBlock() * 2 + 5; // into a third block
    std::vector<unsigned char*> slots;
    for (std::size_t i = 0; i < count; ++i) {
        auto* slot = static_cast<unsigned char*>(pool.Allocate());
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(slot) % alignof(void*), 0u);
        std::memset(slot, int(i & 0xFF), pool.SlotSize());
        slots.push_back(slot);
    }
    EXPECT_EQ(std::set<unsigned char*>(slots.begin(), slots.end()).size(), count);
    EXPECT_EQ(pool.MappedBlocks(), 3u);
    EXPECT_EQ(pool.LiveSlots(), count);
    // A slot's neighbours never wrote into it.
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t b = 0; b < pool.SlotSize(); ++b)
            ASSERT_EQ(slots[i][b], i & 0xFF) << "slot " << i << " byte " << b;
    for (unsigned char* slot : slots)
        pool.Deallocate(slot);
    EXPECT_EQ(pool.LiveSlots(), 0u);
    // All but one block went back to the system.
    EXPECT_EQ(pool.MappedBlocks(), 1u);
}

TEST(SlabPoolTest, FreedSlotsAreReusedBeforeNewOnesAreCarved) {
    CSlabPool pool(72);
    std::vector<void*> slots;
    for (int i = 0; i < 100; ++i)
        slots.push_back(pool.Allocate());
    const std::set<void*> freed(slots.begin() + 10, slots.begin() + 60);
    for (void* slot : freed)
        pool.Deallocate(slot);
    std::set<void*> again;
    for (int i = 0; i < 50; ++i)
        again.insert(pool.Allocate());
    EXPECT_EQ(again, freed);
    EXPECT_EQ(pool.MappedBlocks(), 1u);
}

TEST(SlabPoolTest, OneRecordMadeAndFreedInALoopKeepsItsBlock) {
    CSlabPool pool(48);
    void* first = pool.Allocate();
    pool.Deallocate(first);
    for (int i = 0; i < 1000; ++i) {
        void* slot = pool.Allocate();
        EXPECT_EQ(slot, first);
        pool.Deallocate(slot);
    }
    EXPECT_EQ(pool.MappedBlocks(), 1u);
    pool.Deallocate(nullptr);
    EXPECT_EQ(pool.LiveSlots(), 0u);
}

TEST(SlabPoolTest, ABlockFreedWhileOthersLiveIsHandedBack) {
    CSlabPool pool(64);
    const std::size_t perBlock = pool.SlotsPerBlock();
    std::vector<void*> slots;
    for (std::size_t i = 0; i < perBlock * 3; ++i)
        slots.push_back(pool.Allocate());
    ASSERT_EQ(pool.MappedBlocks(), 3u);
    // Free the first two blocks wholly: one is kept empty, one is unmapped.
    for (std::size_t i = 0; i < perBlock * 2; ++i)
        pool.Deallocate(slots[i]);
    EXPECT_EQ(pool.MappedBlocks(), 2u);
    EXPECT_EQ(pool.LiveSlots(), perBlock);
    for (std::size_t i = perBlock * 2; i < slots.size(); ++i)
        pool.Deallocate(slots[i]);
    EXPECT_EQ(pool.MappedBlocks(), 1u);
}

// Records are made on a parse worker and freed on the window thread.
TEST(SlabPoolTest, SlotsMadeOnOneThreadAreFreedOnAnother) {
    CSlabPool pool(64);
    constexpr int kRounds = 20;
    constexpr int kPerRound = 5000;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<void*> made(kPerRound);
        std::thread maker([&] {
            for (void*& slot : made) {
                slot = pool.Allocate();
                std::memset(slot, round, 64);
            }
        });
        // Meanwhile this thread makes and frees slots of its own.
        for (int i = 0; i < kPerRound; ++i)
            pool.Deallocate(pool.Allocate());
        maker.join();
        for (void* slot : made)
            pool.Deallocate(slot);
    }
    EXPECT_EQ(pool.LiveSlots(), 0u);
    EXPECT_EQ(pool.MappedBlocks(), 1u);
}

TEST(SlabPoolTest, OnlyRecordsOfTheSlotSizeTakeSlots) {
    CSlabPool pool(64);
    void* larger = pool.New(80); // a derived class
    pool.Delete(larger, 80);
    EXPECT_EQ(pool.LiveSlots(), 0u);
    void* record = pool.New(64);
    EXPECT_EQ(pool.LiveSlots(), 1u);
    pool.Delete(record, 64);
    EXPECT_EQ(pool.LiveSlots(), 0u);
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer build stores records in slots as every other build does, and
// a slot used after it was freed is caught there.
TEST(SlabPoolDeathTest, AFreedSlotIsPoisoned) {
    CSlabPool pool(64);
    auto* slot = static_cast<volatile char*>(pool.Allocate());
    slot[8] = 1;
    pool.Deallocate(const_cast<char*>(slot));
    EXPECT_DEATH(slot[8] = 2, "use-after-poison");
}
#endif

} // namespace
