#include "site/parse/CharacterReferences.h"

#include <gtest/gtest.h>

namespace {

TEST(CharacterReferencesTest, DecodesOnlyWhatIsSafe) {
    struct Case {
        const char* text;
        bool needSemicolon;
        std::size_t used; // 0: not decoded, the "&" is text
        std::string utf8;
    };
    const Case cases[] = {
        {"&amp;", false, 5, "&"},
        {"&lt", false, 3, "<"},
        {"&quot;x", false, 6, "\""},
        {"&nbsp;", false, 6, " "},
        {"&eacute", false, 7, "\xC3\xA9"},
        {"&Eacute;", false, 8, "\xC3\x89"},
        {"&yuml;", false, 6, "\xC3\xBF"},
        {"&Yuml;", false, 6, "\xC5\xB8"},
        {"&mdash;", false, 7, "\xE2\x80\x94"},
        {"&thetasym;", false, 10, "\xCF\x91"},
        {"&hellip", false, 0, ""},     // newer names only with their ";"
        {"&amplifier", false, 4, "&"}, // the longest Latin-1 name at the start
        {"&notit;", false, 4, "\xC2\xAC"},
        {"&notin;", false, 7, "\xE2\x88\x89"},
        {"&EACUTE;", false, 0, ""}, // names keep their case
        {"&bogus;", false, 0, ""},
        {"&#233;", false, 6, "\xC3\xA9"},
        {"&#65", false, 4, "A"},
        {"&#9;", false, 4, "\t"},
        {"&#8212;", false, 7, "\xE2\x80\x94"},
        {"&#x2014;", false, 8, "\xE2\x80\x94"},
        {"&#X1F600;", false, 9, "\xF0\x9F\x98\x80"},
        {"&#150;", false, 6, "\xE2\x80\x93"}, // what windows-1252 pages mean by it
        {"&#x10FFFF;", false, 10, "\xF4\x8F\xBF\xBF"},
        // Left as written: nothing that ends a C string, no control
        // character, no surrogate, nothing beyond Unicode.
        {"&#0;", false, 0, ""},
        {"&#25;", false, 0, ""},
        {"&#127;", false, 0, ""},
        {"&#129;", false, 0, ""},
        {"&#xD800;", false, 0, ""},
        {"&#x110000;", false, 0, ""},
        {"&#00000065;", false, 0, ""}, // more than seven digits
        {"&#999999999999999999999;", false, 0, ""},
        {"&#;", false, 0, ""},
        {"&#x;", false, 0, ""},
        {"&", false, 0, ""},
        // Attribute values: only references that end in ";".
        {"&amp;y=2", true, 5, "&"},
        {"&copy=2", true, 0, ""},
        {"&#38;", true, 5, "&"},
        {"&#38", true, 0, ""},
        {"&amplifier;", true, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out = "x";
        EXPECT_EQ(DecodeCharacterReference(c.text, c.needSemicolon, out), c.used);
        EXPECT_EQ(out, "x" + c.utf8);
    }
}

TEST(CharacterReferencesTest, DecodesEachReferenceOfATextOnce) {
    EXPECT_EQ(DecodeCharacterReferences("a &amp;#8212; &#8212;&bogus; &", false),
              "a &#8212; \xE2\x80\x94&bogus; &");
    EXPECT_EQ(DecodeCharacterReferences("?a=1&copy=2&amp;b", true), "?a=1&copy=2&b");
}

} // namespace
