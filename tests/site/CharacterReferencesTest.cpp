#include "site/CharacterReferences.h"

#include <gtest/gtest.h>

namespace {

TEST(CharacterReferencesTest, DecodesOnlyWhatIsSafe) {
    struct Case {
        const char* text;
        bool needSemicolon;
        std::size_t used; // 0: not decoded, the "&" is text
        std::string byte;
    };
    const Case cases[] = {
        {"&amp;", false, 5, "&"},
        {"&lt", false, 3, "<"},
        {"&quot;x", false, 6, "\""},
        {"&nbsp;", false, 6, " "},
        {"&eacute", false, 7, "\xE9"},
        {"&Eacute;", false, 8, "\xC9"},
        {"&iexcl;", false, 7, "\xA1"},
        {"&yuml;", false, 6, "\xFF"},
        {"&frac12;", false, 8, "\xBD"},
        {"&amplifier", false, 4, "&"}, // the longest known name at the start
        {"&notin;", false, 4, "\xAC"}, // "&not" + "in;"
        {"&EACUTE;", false, 0, ""},    // names keep their case
        {"&bogus;", false, 0, ""},
        {"&#233;", false, 6, "\xE9"},
        {"&#65", false, 4, "A"},
        {"&#9;", false, 4, "\t"},
        {"&#0;", false, 0, ""},    // would end a C string
        {"&#8217;", false, 0, ""}, // above 255: kept as written, not cut to a control byte
        {"&#25;", false, 0, ""},   // control character
        {"&#127;", false, 0, ""},
        {"&#00000065;", false, 0, ""}, // more than seven digits
        {"&#999999999999999999999;", false, 0, ""},
        {"&#;", false, 0, ""},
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
        EXPECT_EQ(out, "x" + c.byte);
    }
}

} // namespace
