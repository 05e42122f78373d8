#include "platform/AsciiNoCase.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(AsciiNoCaseTest, FoldsAsciiLettersOnly) {
    EXPECT_EQ(LowerAscii("Index.HTM?Q=Z@[`{"), "index.htm?q=z@[`{");
    // "É" and "é" in UTF-8, and a Latin-1 "É": other bytes stay as they are,
    // whatever the locale.
    EXPECT_EQ(LowerAscii("\xC3\x89\xC3\xA9\xC9"), "\xC3\x89\xC3\xA9\xC9");
    EXPECT_FALSE(EqualNoCase("\xC3\xA9", "\xC3\x89"));
    EXPECT_TRUE(HasAsciiUpper("index.htM"));
    EXPECT_FALSE(HasAsciiUpper("index.htm?q=@[`{\xC3\x89"));
}

TEST(AsciiNoCaseTest, Compares) {
    struct Case {
        std::string_view text, part;
        bool equal, starts, ends;
        std::size_t found;
    };
    const Case cases[] = {
        {"Content-Type", "content-type", true, true, true, 0},
        {"HTTP://Host/", "http://", false, true, false, 0},
        {"page.PDF", ".pdf", false, false, true, 4},
        {"zelvaro /Log x", "/LOG", false, false, false, 8},
        {"abc", "", false, true, true, 0}, // an empty part starts, ends and is found
        {"same bytes", "same bytes", true, true, true, 0},
        {"", "", true, true, true, 0},
        {"", "a", false, false, false, std::string::npos},
        {"abc", "abcd", false, false, false, std::string::npos},
        {"a[c", "A{C", false, false, false, std::string::npos}, // '[' and '{' are no letters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.part));
        EXPECT_EQ(EqualNoCase(c.text, c.part), c.equal);
        EXPECT_EQ(StartsWithNoCase(c.text, c.part), c.starts);
        EXPECT_EQ(EndsWithNoCase(c.text, c.part), c.ends);
        EXPECT_EQ(FindNoCase(c.text, c.part), c.found);
    }
}

TEST(AsciiNoCaseTest, OrdersFoldedBytesUnsigned) {
    const LessNoCase less;
    EXPECT_FALSE(less("Key", "kEY"));
    EXPECT_FALSE(less("kEY", "Key"));
    EXPECT_TRUE(less("ab", "B"));
    EXPECT_TRUE(less("a", "ab"));
    EXPECT_TRUE(less("Z", "\xC3\xA9")); // bytes above 0x7F sort last
    EXPECT_TRUE(less("_", "A"));        // upper case folds to lower, after '_'

    // A map keyed this way finds a name in any case and keeps the first spelling.
    std::map<std::string, int, LessNoCase> names;
    names.emplace("Software", 1);
    names.emplace("SOFTWARE", 2);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names.begin()->first, "Software");
    EXPECT_EQ(names.find(std::string_view("software"))->second, 1);
}

} // namespace
