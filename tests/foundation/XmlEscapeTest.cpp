#include "foundation/XmlEscape.h"

#include <gtest/gtest.h>

namespace {

TEST(XmlEscapeTest, XmlEscapeText) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"a<b", "a&#60;b"},
        {"\"&'<>", "&#34;&#38;&#39;&#60;&#62;"},
        {"caf\xC3\xA9", "caf\xC3\xA9"}, // UTF-8 stays as it is
        {"a\fb\x01\x1F", "ab"},         // other controls are dropped
        {"\t\n\r", "&#9;&#10;&#13;"},
        {"\x7F\xFF\x80", "\x7F\xFF\x80"}, // DEL and high bytes copied
        {std::string("a\0b", 3), "ab"},   // an embedded NUL is a control
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlEscapeText(c.in), c.out) << c.in;
    EXPECT_EQ(XmlEscapeString("x&y"), "x&#38;y");
}

TEST(XmlEscapeTest, EscapeHtmlAttribute) {
    EXPECT_EQ(EscapeHtmlAttribute("a b"), "a%20b");
    EXPECT_EQ(EscapeHtmlAttribute("\"&'<>"), "&quot;&amp;&apos;&lt;&gt;");
    EXPECT_EQ(EscapeHtmlAttribute("!~/?=#"), "!~/?=#");
    EXPECT_EQ(EscapeHtmlAttribute("\xC3\xA9\t\x7F"), "%C3%A9%09%7F");
}

} // namespace
