/*
 * Tests CTokenStrings, a ring of text slots that tokens refer to through TokenValue handles. Open
 * starts a new text in the next slot, Current returns a handle to it, and Text reads it back. Once
 * the slot has been reused, or for a default handle, Text returns an empty string. OpenView refers
 * to text in an outside buffer and can be read only while it is still the last text.
 */
#include "site/parse/TokenStrings.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(TokenStringsTest, ReusedSlotReadsEmpty) {
    CTokenStrings strings(2);
    strings.Open() = "first";
    const TokenValue first = strings.Current();
    strings.Open() = "second";
    EXPECT_EQ(strings.Text(first), "first");
    // With 2 given, the third Open overwrites the first slot. A stale handle then reads "" rather
    // than the new text, so the handle must carry more than a slot index.
    strings.Open() = "third"; // takes the first one's slot
    EXPECT_EQ(strings.Text(first), "");
    EXPECT_EQ(strings.Text(strings.Current()), "third");
    EXPECT_EQ(strings.Text(TokenValue{}), "");
}

TEST(TokenStringsTest, ASlotLastsAtLeastTheGivenNumberOfTexts) {
    // The first text survives three further opens here and is lost on the fifth.
    CTokenStrings strings(3); // four slots
    strings.Open() = "first";
    const TokenValue first = strings.Current();
    for (const char* text : {"2", "3", "4"})
        strings.Open() = text;
    EXPECT_EQ(strings.Text(first), "first");
    strings.Open() = "5";
    EXPECT_EQ(strings.Text(first), "");
    EXPECT_EQ(strings.Text(strings.Current()), "5");
}

TEST(TokenStringsTest, AViewReadsOnlyWhileItIsTheLastText) {
    CTokenStrings strings(4);
    std::string buffer = "<a href";
    strings.OpenView(std::string_view(buffer).substr(0, 2));
    const TokenValue view = strings.Current();
    EXPECT_EQ(strings.Text(view), "<a");
    // The buffer moves on: the view must not be read as the old token.
    buffer = "xxxxxxx";
    // Once another text is opened, the view is no longer last and reads empty, so a scanner never
    // sees the buffer's new bytes as the old token.
    strings.Open() = "next";
    EXPECT_EQ(strings.Text(view), "");
    // Extending a view starts an empty text.
    strings.OpenView(buffer);
    strings.Extend() += "value";
    EXPECT_EQ(strings.Text(strings.Current()), "value");
}

TEST(TokenStringsTest, AppendLimitedStopsAtTheLimit) {
    std::string text = "abc";
    // The limit counts the whole string: "abc" plus "defgh" under a limit of 5 keeps only "de",
    // and a later append adds nothing.
    AppendLimited(text, "defgh", 5);
    EXPECT_EQ(text, "abcde");
    AppendLimited(text, "x", 5);
    EXPECT_EQ(text, "abcde");
}

} // namespace
