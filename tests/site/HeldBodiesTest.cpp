/*
 * Tests CHeldBodies, which keeps downloaded bodies in memory by key. Hold stores a body, View and
 * Open read it in place, and Release drops it while keeping the larger freed storage for TakeSpare
 * to hand out once.
 */
#include "site/download/HeldBodies.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

TEST(HeldBodiesTest, ReleasedStorageServesTheNextBodyOnce) {
    CHeldBodies held;
    // With nothing released yet, TakeSpare gives a string of default capacity.
    EXPECT_EQ(held.TakeSpare().capacity(), std::string().capacity());
    held.Hold("a", std::string(100000, 'a'));
    held.Hold("b", std::string(50000, 'b'));
    EXPECT_TRUE(held.Release("b"));
    EXPECT_TRUE(held.Release("a"));
    // A second Release of the same key returns false.
    EXPECT_FALSE(held.Release("a"));
    // The larger storage is kept, empty.
    const std::string spare = held.TakeSpare();
    EXPECT_TRUE(spare.empty());
    EXPECT_GE(spare.capacity(), 100000u);
    // Only one spare is kept: the 50000-byte storage was not kept, and the spare already taken is
    // not handed out again.
    EXPECT_LT(held.TakeSpare().capacity(), 50000u);
    // Released storage never counts as held.
    EXPECT_EQ(held.Room(), CHeldBodies::kMaxBodyBytes);
}

TEST(HeldBodiesTest, ViewShowsTheHeldBodyInPlace) {
    CHeldBodies held;
    EXPECT_EQ(held.View("a"), std::nullopt);
    // An empty body is held, not missing.
    held.Hold("a", std::string());
    EXPECT_EQ(held.View("a"), "");
    held.Hold("a", "x\r\ny");
    const std::optional<std::string_view> body = held.View("a");
    EXPECT_EQ(body, "x\r\ny");
    std::FILE* const stream = held.Open("a");
    ASSERT_NE(stream, nullptr);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, stream), 4u);
    std::fclose(stream);
    // The view taken before Open still points at the stored bytes.
    EXPECT_EQ(body->data(), held.View("a")->data()); // not a copy
    EXPECT_TRUE(held.Release("a"));
    // After Release the key reads as missing, both through View and through Open.
    EXPECT_EQ(held.View("a"), std::nullopt);
    EXPECT_EQ(held.Open("a"), nullptr);
}
