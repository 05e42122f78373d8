/*
 * Checks two steps for lines of SGML parser output. The first splits one line into line, column,
 * message number, type, text and an entity flag. The second builds a rule id and a description
 * from those parts. Each test runs a table of cases.
 */
#include "checking/SgmlMessage.h"

#include <gtest/gtest.h>

namespace {

TEST(SgmlMessageTest, LinesSplitIntoPlaceNumberTypeAndText) {
    struct Case {
        const char* line;
        int lineNumber;
        int column;
        const char* number;
        char type;
        const char* text;
        bool entity;
    };
    // Colons and digits in the path do not move the place, and a quoted "a:1:2:" in the text is
    // not taken as one. A line with no number or type gets "" and 'I'. The two entity messages get
    // the number "ValEntity", and each byte above 0x7F in the text becomes '?'.
    const Case cases[] = {
        {"/run/a:b/12:3/page.htm:12:5:140272089855432.108:E: there is no attribute \"FOO\"", 12, 5,
         "108", 'E', "there is no attribute \"FOO\"", false},
        {"/run/page.htm:2:44: entity was defined here: \"x\"", 2, 44, "", 'I',
         "entity was defined here: \"x\"", false},
        {"139884304975304.2208:E: cannot find \"a:1:2:\"; tried", 0, 0, "2208", 'E',
         "cannot find \"a:1:2:\"; tried", false},
        {"p.htm:2:45:1.338:W: cannot generate system identifier", 2, 45, "ValEntity", 'W',
         "cannot generate system identifier", true},
        {"p.htm:3:0:9.25:E: general entity \"f\xC3\xA9\" not defined", 3, 0, "ValEntity", 'E',
         "general entity \"f??\" not defined", true},
        {"no place at all", 0, 0, "", 'I', "no place at all", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const CSgmlMessageLine parsed = ParseSgmlMessageLine(c.line);
        EXPECT_EQ(parsed.line, c.lineNumber);
        EXPECT_EQ(parsed.column, c.column);
        EXPECT_EQ(parsed.number, c.number);
        EXPECT_EQ(parsed.type, c.type);
        EXPECT_EQ(parsed.text, c.text);
        EXPECT_EQ(parsed.entity, c.entity);
    }
}

TEST(SgmlMessageTest, RuleIdsAndDescriptions) {
    struct Case {
        const char* number;
        const char* text;
        bool entity;
        const char* id;
    };
    // Ids join "W3cHtml", the number and the quoted words with '-'. The space in "a b" becomes
    // "20" and the accented letter is dropped. An entity message keeps just "W3cHtmlValEntity".
    const Case cases[] = {
        {"108", "there is no attribute \"FOO\"", false, "W3cHtml108-FOO"},
        {"76", "element \"a b\" undefined", false, "W3cHtml76-a20b"},
        {"64", "document type does not allow element \"P\" here; missing one of \"UL\", \"OL\"",
         false, "W3cHtml64-P-UL-OL"},
        {"ValEntity", "general entity \"foo\" not defined", true, "W3cHtmlValEntity"},
        {"", "entity was defined here 12", false, "W3cHtmlentitywasdefinedhere1212"},
        {"23", "\"99\" is not a character number \"\xC3\xA9\"", false, "W3cHtml23-99-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParserRuleId(c.number, c.text, c.entity), c.id) << c.text;
    // The description gets a capital first letter after any leading blanks, and a closing period
    // unless it already ends in one.
    EXPECT_EQ(ParserRuleDescription("  element \"X\" undefined"), "  Element \"X\" undefined.");
    EXPECT_EQ(ParserRuleDescription("Done."), "Done.");
}

} // namespace
