#include "site/model/InternString.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(InternString, EqualTextsShareOneEntry) {
    const std::string text = "intern-test-shared";
    CInternString a(text);
    CInternString b;
    b.Assign(text);
    CInternString c = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.c_str(), c.c_str());

    c = std::string_view(); // an empty text holds the shared empty handle
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(c, CInternString());

    a.Assign(a.View()); // its own text
    EXPECT_EQ(a.View(), text);

    CInternString moved = std::move(b);
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(moved, a);

    // A kept pooled text makes handles without a lookup.
    const CInternString::Pooled kept = CInternString(text).GetPooled();
    CInternString made(kept);
    CInternString other("intern-test-other");
    other.Assign(kept);
    EXPECT_EQ(made, a);
    EXPECT_EQ(other.View(), text);
    // Entries are never erased: the text's handle stays valid.
    EXPECT_GE(InternStringPoolSize(), 1u);
}

// Enough texts to fill several blocks and grow the table many times, of
// lengths around the block's own-block limit, with texts that differ only
// after a NUL or in their last character.
TEST(InternString, TextsKeepTheirRecordsWhileThePoolGrows) {
    std::vector<std::string> texts;
    for (int i = 0; i < 40000; ++i)
        texts.push_back("intern-grow-" + std::to_string(i) + std::string(std::size_t(i % 97), 'x'));
    texts.push_back(std::string("intern-grow-nul\0a", 17));
    texts.push_back(std::string("intern-grow-nul\0b", 17));
    texts.push_back("intern-grow-nul");
    for (const std::size_t length : {65000u, 65524u, 65536u, 300000u})
        texts.push_back(std::string(length, 'L') + std::to_string(length));

    const std::size_t sizeBefore = InternStringPoolSize();
    const std::size_t bytesBefore = InternStringPoolBytes();
    std::vector<CInternString> handles;
    std::size_t characters = 0;
    for (const std::string& text : texts) {
        handles.emplace_back(text);
        characters += text.size();
    }
    EXPECT_EQ(InternStringPoolSize(), sizeBefore + texts.size());
    EXPECT_GE(InternStringPoolBytes(), bytesBefore + characters);

    for (std::size_t i = 0; i < texts.size(); ++i) {
        const CInternString again(texts[i]);
        ASSERT_EQ(again.Id(), handles[i].Id()) << i;
        ASSERT_EQ(handles[i].View(), texts[i]) << i;
        ASSERT_EQ(handles[i].size(), texts[i].size());
        ASSERT_EQ(handles[i].c_str()[texts[i].size()], '\0');
    }
    EXPECT_EQ(InternStringPoolSize(), sizeBefore + texts.size());
}

TEST(InternString, ThreadsAddingTheSameTextsGetTheSameHandles) {
    std::vector<std::string> texts;
    for (int i = 0; i < 5000; ++i)
        texts.push_back("http://intern-threads.example/" + std::to_string(i));
    constexpr int kThreads = 4;
    std::vector<std::vector<const void*>> ids(kThreads, std::vector<const void*>(texts.size()));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::vector<std::size_t> order(texts.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            std::shuffle(order.begin(), order.end(), std::mt19937(unsigned(t)));
            for (const std::size_t i : order) {
                const CInternString handle(texts[i]);
                ids[std::size_t(t)][i] = handle.Id();
                // The text reads back while other threads grow the pool.
                if (handle.View() != texts[i])
                    ids[std::size_t(t)][i] = nullptr;
            }
        });
    for (auto& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_NE(ids[0][i], nullptr);
        for (int t = 1; t < kThreads; ++t)
            ASSERT_EQ(ids[std::size_t(t)][i], ids[0][i]) << texts[i];
    }
}

} // namespace
