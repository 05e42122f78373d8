#include "site/InternString.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

TEST(InternString, EqualTextsShareOneCountedEntry) {
    const std::string text = "intern-test-shared";
    const std::size_t before = InternStringUseCount(text);
    {
        CInternString a(text);
        CInternString b;
        b.Assign(text);
        CInternString c = a;
        EXPECT_EQ(a, b);
        EXPECT_EQ(a.c_str(), c.c_str());
        EXPECT_EQ(InternStringUseCount(text), before + 3);

        c = std::string_view(); // an empty text holds the shared, uncounted handle
        EXPECT_TRUE(c.empty());
        EXPECT_EQ(c, CInternString());
        EXPECT_EQ(InternStringUseCount(text), before + 2);

        a.Assign(a.Str()); // its own text
        EXPECT_EQ(a.Str(), text);
        EXPECT_EQ(InternStringUseCount(text), before + 2);

        CInternString moved = std::move(b);
        EXPECT_TRUE(b.empty());
        EXPECT_EQ(InternStringUseCount(text), before + 2);
    }
    EXPECT_EQ(InternStringUseCount(text), before);
    {
        // A kept pooled text holds no use; handles made from it do.
        const CInternString::Pooled kept = CInternString(text).GetPooled();
        EXPECT_EQ(InternStringUseCount(text), before);
        CInternString made(kept);
        CInternString other("intern-test-other");
        other.Assign(kept);
        EXPECT_EQ(made, CInternString(text));
        EXPECT_EQ(other.Str(), text);
        EXPECT_EQ(InternStringUseCount(text), before + 2);
        EXPECT_EQ(InternStringUseCount("intern-test-other"), 0u);
    }
    EXPECT_EQ(InternStringUseCount(text), before);
    // Entries are never erased: the text's handle stays valid.
    EXPECT_GE(InternStringPoolSize(), 1u);
}

TEST(InternString, ConcurrentUseKeepsCounts) {
    const std::string text = "intern-test-threads";
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                CInternString a(text);
                CInternString b = a;
                b.Assign("intern-test-thread-" + std::to_string(i % 7));
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(InternStringUseCount(text), 0u);
}

} // namespace
