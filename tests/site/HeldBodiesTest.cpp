#include "site/HeldBodies.h"

#include <gtest/gtest.h>

#include <string>

TEST(HeldBodiesTest, ReleasedStorageServesTheNextBodyOnce) {
    CHeldBodies held;
    EXPECT_EQ(held.TakeSpare().capacity(), std::string().capacity());
    held.Hold("a", std::string(100000, 'a'));
    held.Hold("b", std::string(50000, 'b'));
    EXPECT_TRUE(held.Release("b"));
    EXPECT_TRUE(held.Release("a"));
    EXPECT_FALSE(held.Release("a"));
    // The larger storage is kept, empty.
    const std::string spare = held.TakeSpare();
    EXPECT_TRUE(spare.empty());
    EXPECT_GE(spare.capacity(), 100000u);
    EXPECT_LT(held.TakeSpare().capacity(), 50000u);
    // Released storage never counts as held.
    EXPECT_EQ(held.Room(), CHeldBodies::kMaxBodyBytes);
}
