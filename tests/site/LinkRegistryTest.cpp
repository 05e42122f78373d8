/*
 * Tests CLinkRegistry, which maps interned address keys to links: Enter adds a key for a link,
 * Remove or the link's own destruction takes all its keys out, Find looks a key up, ForEach visits
 * each key with its link, and Clear empties it. The tests check that keys outlive unrelated
 * removals, that a key passes to a new link only from one without a target page, and that entering
 * a link in a second registry takes it out of the first.
 */
#include "site/model/LinkRegistry.h"
#include "site/model/Link.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string Address(int i) { return "http://www.example.com/p" + std::to_string(i) + ".htm"; }
std::string AliasOf(int i) { return "http://www.example.com/d" + std::to_string(i) + "/"; }

// Many links, some with a second key, leaving in an order unlike the one
// they came in: every key left finds its own link and no other.
TEST(LinkRegistryTest, KeysFindTheirLinksWhileOthersLeave) {
    constexpr int kLinks = 3000;
    CLinkRegistry registry;
    std::vector<std::unique_ptr<CLink>> links;
    for (int i = 0; i < kLinks; ++i) {
        links.push_back(std::make_unique<CLink>(kLinkAnchor, Address(i), nullptr));
        registry.Enter(*links.back(), links.back()->GetUrl());
        if (i % 4 == 0)
            registry.Enter(*links.back(), CInternString(AliasOf(i)));
    }
    // Size counts keys, not links: 3000 addresses plus an alias for each i divisible by 4 (0, 4,
    // ..., 2996), which is 750 = (3000 + 3) / 4.
    EXPECT_EQ(registry.Size(), std::size_t(kLinks + (kLinks + 3) / 4));
    // Removes i = 2999, 2996, ..., 2, the indices where (kLinks - 1 - i) % 3 == 0, as the check
    // below tests.
    for (int i = kLinks - 1; i >= 0; i -= 3)
        registry.Remove(*links[i]);
    for (int i = 0; i < kLinks; i += 5)
        links[i].reset(); // a dying link leaves too
    std::size_t keys = 0;
    for (int i = 0; i < kLinks; ++i) {
        // For example, i = 0 is destroyed (0 % 5 == 0), i = 2 was removed (2997 % 3 == 0), and i =
        // 1 keeps its address key.
        const bool left = (kLinks - 1 - i) % 3 == 0 || i % 5 == 0;
        CLink* const expected = left ? nullptr : links[i].get();
        ASSERT_EQ(registry.Find(CInternString(Address(i))), expected) << i;
        ASSERT_EQ(registry.Find(CInternString(AliasOf(i))), i % 4 == 0 ? expected : nullptr) << i;
        keys += left ? 0 : (i % 4 == 0 ? 2 : 1);
    }
    EXPECT_EQ(registry.Size(), keys);
    std::size_t visited = 0;
    registry.ForEach([&](std::string_view key, const CLink& link) {
        ++visited;
        EXPECT_EQ(registry.Find(CInternString(key)), &link) << key;
    });
    EXPECT_EQ(visited, keys);
    registry.Clear();
    EXPECT_EQ(registry.Size(), 0u);
    EXPECT_EQ(registry.Find(CInternString(Address(1))), nullptr);
}

TEST(LinkRegistryTest, AKeyPassesOnlyFromALinkWithoutATarget) {
    CLinkRegistry registry;
    CLink first(kLinkAnchor, Address(1), nullptr);
    CLink second(kLinkAnchor, Address(1), nullptr);
    CLink third(kLinkAnchor, Address(1), nullptr);
    registry.Enter(first, first.GetUrl());
    registry.Enter(second, second.GetUrl());
    // Entering second under first's key replaces first, which has no target page, so Size stays at
    // one key.
    EXPECT_EQ(registry.Find(CInternString(Address(1))), &second);
    EXPECT_EQ(registry.Size(), 1u);
    second.SetTargetPage(reinterpret_cast<CPage*>(&first)); // any page: only its presence counts
    // Now that second has a target page, entering third leaves the key with second.
    registry.Enter(third, third.GetUrl());
    EXPECT_EQ(registry.Find(CInternString(Address(1))), &second);
    second.SetTargetPage(nullptr);
    // first lost its only key, so it is entered nowhere and its leaving
    // changes nothing.
    registry.Remove(first);
    EXPECT_EQ(registry.Find(CInternString(Address(1))), &second);
}

TEST(LinkRegistryTest, ALinkIsEnteredInOneRegistryAtATime) {
    auto older = std::make_unique<CLinkRegistry>();
    CLinkRegistry newer;
    CLink link(kLinkAnchor, Address(7), nullptr);
    older->Enter(link, link.GetUrl());
    newer.Enter(link, CInternString(AliasOf(7)));
    EXPECT_EQ(older->Find(CInternString(Address(7))), nullptr);
    EXPECT_EQ(newer.Find(CInternString(AliasOf(7))), &link);
    older.reset();
    newer.Remove(link);
    EXPECT_EQ(newer.Size(), 0u);
    // Numbers of registries gone are taken again.
    CLinkRegistry another;
    another.Enter(link, link.GetUrl());
    EXPECT_EQ(another.Find(CInternString(Address(7))), &link);
}

} // namespace
