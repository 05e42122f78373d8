/*
 * Tests CFlatTable by running random inserts and erases against a std::multimap and then comparing
 * size, contents and lookups. The traits type supplies the hash and the empty-slot test. FindPair
 * hashes only the key and then matches both key and value, so two pairs with the same key stay
 * separate entries. A last test fixes the point where the table grows and checks Clear.
 */
#include "foundation/FlatTable.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <utility>

namespace {

struct Pair {
    // Tests draw keys from 1 upward, so no inserted pair looks like an empty slot.
    int key = 0; // 0 marks an empty slot
    int value = 0;
};

// Hashes that collide by the dozen, so that runs grow long, wrap around the
// table's end and are cut by erasing in their middle.
struct FewHashes {
    // key % 7 sends keys 1 to 200 into only seven home slots; for example 8, 15 and 22 all hash to
    // 1.
    static std::size_t Hash(const Pair& pair) { return std::size_t(pair.key % 7); }
    static bool IsEmpty(const Pair& pair) { return pair.key == 0; }
};

struct SpreadHashes {
    static std::size_t Hash(const Pair& pair) { return std::size_t(pair.key); }
    static bool IsEmpty(const Pair& pair) { return pair.key == 0; }
};

template <class Traits>
Pair* FindPair(const CFlatTable<Pair, Traits>& table, int key, int value) {
    // Both traits hash the key alone, so a value of 0 here gives the same hash Insert used. The
    // predicate then picks the exact pair among the colliding ones.
    return table.Find(Traits::Hash({key, 0}), [key, value](const Pair& pair) {
        return pair.key == key && pair.value == value;
    });
}

// Random inserts (repeated keys included) and erases against a reference:
// every entry stays findable and nothing erased comes back.
template <class Traits>
void CheckAgainstReference(int keyRange, unsigned seed) {
    CFlatTable<Pair, Traits> table;
    std::multimap<int, int> reference;
    std::mt19937 random(seed);
    for (int step = 0; step < 20000; ++step) {
        // The key lies in [1, keyRange]. Two steps in three insert, and a step must insert while
        // the reference is empty.
        const int key = 1 + int(random() % unsigned(keyRange));
        if (random() % 3 != 0 || reference.empty()) {
            const int value = int(random() % 4);
            table.Insert({key, value});
            reference.emplace(key, value);
        } else {
            // Erases the first reference entry at or above the random key, or the first entry if
            // none is above it, so the erased pair is always present.
            auto it = reference.lower_bound(key);
            if (it == reference.end())
                it = reference.begin();
            Pair* found = FindPair(table, it->first, it->second);
            ASSERT_NE(found, nullptr) << "step " << step;
            // Erase gets the stored element that Find returned, not a copy built from the
            // reference.
            table.Erase(*found);
            reference.erase(it);
        }
        ASSERT_EQ(table.Size(), reference.size());
    }
    using Pairs = std::multiset<std::pair<int, int>>;
    Pairs held;
    table.ForEach([&held](const Pair& pair) { held.emplace(pair.key, pair.value); });
    EXPECT_EQ(held, Pairs(reference.begin(), reference.end()));
    for (const auto& [key, value] : reference)
        ASSERT_NE(FindPair(table, key, value), nullptr) << key;
    // keyRange + 1 is never inserted, so this lookup must miss.
    EXPECT_EQ(FindPair(table, keyRange + 1, 0), nullptr);
}

TEST(FlatTableTest, LongRunsWrapAndShrinkCorrectly) {
    CheckAgainstReference<FewHashes>(200, 1);
    // With 20 keys over 20000 steps, each key is held many times at once.
    CheckAgainstReference<FewHashes>(20, 2);
}

TEST(FlatTableTest, SpreadKeysStayFindable) { CheckAgainstReference<SpreadHashes>(5000, 3); }

TEST(FlatTableTest, GrowsAtThreeQuartersAndClears) {
    CFlatTable<Pair, SpreadHashes> table;
    EXPECT_EQ(FindPair(table, 1, 0), nullptr);
    for (int key = 1; key <= 6; ++key)
        table.Insert({key, 0});
    // Six entries fill exactly three quarters of eight slots and the table does not grow. The
    // seventh insert raises capacity to 16.
    EXPECT_EQ(table.Capacity(), 8u);
    table.Insert({7, 0});
    EXPECT_EQ(table.Capacity(), 16u);
    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_EQ(FindPair(table, 3, 0), nullptr);
    table.Insert({3, 1});
    EXPECT_NE(FindPair(table, 3, 1), nullptr);
}

} // namespace
