// The page document: how parsers' events become elements, texts and
// positions, and how parser issues are collected.
#include "checking/Validator.h"
#include "foundation/PageStatus.h"
#include "support/CheckWorld.h"
#include "support/TestRule.h"

#include <gtest/gtest.h>

namespace {

// Tests how BuildPageDocument turns a parser's calls into the page's XML document. Build makes a
// ScriptedHtmlChecker from a script and an optional buffer script, then builds the document of the
// fixture's page. The script drives the validator with OpenElement, CloseElement, AddData,
// SetAttribute, SetPosition, ParseBuffer and AddParserIssue, and the test then reads the result
// through Tree and XPath. Validators constructed from GetTopChecker() write into the same document
// with their own first position, and close only what they opened. The tests check position
// offsets, text merging, refused elements and closes, text figures, attribute forms, grouping of
// parser issues and the cap on parsed elements.
class ValidatorTest : public ::testing::Test {
protected:
    // Builds the page document of an HTML page whose parse runs script.
    void Build(ScriptedHtmlChecker::Script script, ScriptedHtmlChecker::Script onBuffer = {}) {
        ScriptedHtmlChecker checker(std::move(script), std::move(onBuffer));
        validator.BuildPageDocument(page);
    }
    // The :: is needed because this member's own name hides the free Tree function that formats
    // the validator's document.
    std::string Tree() const { return ::Tree(validator); }

    CheckWorld world;
    // page is built from world, so world must stay declared above it: members are initialised in
    // declaration order.
    CPage* page = &world.MakePage();
    CValidator validator;
};

TEST_F(ValidatorTest, PositionsCountFromTheCallingCheckersFirstLine) {
    Build([](CValidator& checker, std::string_view) {
        checker.OpenElement("a", 3, 7, kTextOrdinary);
        checker.CloseElement();
        CValidator script(checker.GetTopChecker());
        script.SetFirstPosition(10, 1);
        script.OpenElement("b", 3, 4, kTextOrdinary);
        script.OpenElement("c", 1, 9, kTextOrdinary);
        script.SetPosition(5, 2); // moves c
        script.CloseElement();
        script.CloseElement();
    });
    struct Case {
        const char* xpath;
        const char* line;
        const char* column;
    };
    const Case cases[] = {
        {"/doc", "1", "1"}, {"/doc/a", "3", "7"}, {"/doc/b", "12", "4"}, {"/doc/b/c", "14", "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xpath);
        EXPECT_EQ(Attr(validator, c.xpath, "zvx-line"), c.line);
        EXPECT_EQ(Attr(validator, c.xpath, "zvx-col"), c.column);
    }
}

TEST_F(ValidatorTest, AdjacentDataIsOneTextNode) {
    Build([](CValidator& checker, std::string_view) {
        checker.OpenElement("p", 1, 1, kTextOrdinary);
        checker.AddData("one ");
        checker.AddData("two ");
        // The refused element's text joins the open p and its close is skipped, so "one two ",
        // "three" and " four" make one text node.
        checker.OpenElement("no good", 1, 5, kTextOrdinary); // cannot be made
        checker.AddData("three");
        checker.CloseElement();
        checker.AddData(" four");
        checker.OpenElement("b", 1, 9, kTextOrdinary);
        checker.AddData("five");
        checker.CloseElement();
        checker.CloseElement();
    });
    EXPECT_EQ(Tree(), R"(doc[p["one two three four" b["five"]]])");
}

// An element that cannot be made (an XHTML name that is no XML name) must
// not take its parent's end with it: later elements stay where they belong,
// and closes beyond the open elements change nothing.
TEST_F(ValidatorTest, CloseOfAnElementNeverMadeIsIgnored) {
    Build([](CValidator& checker, std::string_view) {
        checker.OpenElement("body", 1, 1, kTextOrdinary);
        checker.OpenElement("div", 2, 1, kTextBlock);
        // A name that is no XML name gives nullptr and no element.
        EXPECT_EQ(checker.OpenElement("1:bad", 3, 1, kTextOrdinary), nullptr);
        checker.AddData("inside");
        // This close matches the refused element, so div stays open and p goes inside div.
        checker.CloseElement();
        checker.OpenElement("p", 4, 1, kTextBlock);
        checker.CloseElement();
        checker.CloseElement(); // div
        checker.OpenElement("footer", 5, 1, kTextOrdinary);
        checker.CloseElement();
        checker.CloseElement(); // body
        // Closes beyond the open elements stop at the root; doc is never closed from inside the
        // script.
        for (int i = 0; i < 5; ++i)
            checker.CloseElement();
        EXPECT_EQ(checker.GetDepth(), 1); // "doc" is still open
    });
    EXPECT_EQ(Tree(), R"(doc[body[div["inside" p] footer]])");
    // Once the build ends, the root is closed too.
    EXPECT_EQ(validator.GetDepth(), 0);
}

TEST_F(ValidatorTest, SubCheckerClosesNothingItDidNotOpen) {
    Build([](CValidator& checker, std::string_view) {
        checker.OpenElement("body", 1, 1, kTextOrdinary);
        {
            CValidator script(checker.GetTopChecker());
            // The sub-validator opens script inside body. Of its three closes only the first acts,
            // so body stays open for p.
            script.OpenElement("script", 1, 1, kTextNotCollected);
            for (int i = 0; i < 3; ++i)
                script.CloseElement();
        }
        checker.OpenElement("p", 2, 1, kTextOrdinary);
        checker.CloseElement();
        checker.CloseElement();
    });
    EXPECT_EQ(Tree(), "doc[body[script p]]");
}

TEST_F(ValidatorTest, ClosedElementsCarryTheirTextFigures) {
    Build([](CValidator& checker, std::string_view) {
        checker.OpenElement("p", 1, 1, kTextBlock);
        // The paragraph has two sentences. The longer one, "Three four five.", has three words,
        // and "Three", with five letters, is the longest word: these are the 2, 3 and 5 below.
        checker.AddData("One two. Three four five.");
        checker.CloseElement();
        checker.OpenElement("br", 2, 1, kTextOrdinary);
        checker.CloseElement();
        // Text under a not-collected element stays in the tree but out of the figures.
        checker.OpenElement("head", 3, 1, kTextNotCollected);
        checker.AddData("Not counted here at all.");
        checker.CloseElement();
    });
    struct Case {
        const char* xpath;
        const char* name;
        const char* value;
    };
    // Only the block p gets the longest- figures; br and head have none, so XPath gives an empty
    // value for them.
    const Case cases[] = {
        {"/doc/p", "zvx-text-type", "1"},        {"/doc/p", "zvx-longest-paragraph", "2"},
        {"/doc/p", "zvx-longest-sentence", "3"}, {"/doc/p", "zvx-longest-word", "5"},
        {"/doc/br", "zvx-text-type", "0"},       {"/doc/br", "zvx-longest-word", ""},
        {"/doc/head", "zvx-text-type", "2"},     {"/doc/head", "zvx-longest-word", ""},
        {"/doc", "zvx-text-type", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xpath) + " @" + c.name);
        EXPECT_EQ(Attr(validator, c.xpath, c.name), c.value);
    }
    // The head's text is in the document but not in the figures.
    EXPECT_EQ(validator.GetTextAnalysis().GetTotals().rawWords, 5);
    EXPECT_EQ(Tree(), R"(doc[p["One two. Three four five."] br head["Not counted here at all."]])");
}

TEST_F(ValidatorTest, AttributeFormsAndNames) {
    Build([](CValidator& checker, std::string_view) {
        // The prefix goes on element names only: e is found as zvx-e, while attributes keep their
        // own names.
        checker.SetNodeNamePrefix("zvx-");
        checker.OpenElement("e", 1, 1, kTextOrdinary);
        checker.SetAttribute("int", int32_t{-7});
        checker.SetAttribute("int64", int64_t{130000000000000000});
        // Doubles are written in a short form: 0.0 as 0, 0.5 as 0.5 and 1e20 as 1E+20.
        checker.SetAttribute("zero", 0.0);
        checker.SetAttribute("half", 0.5);
        checker.SetAttribute("big", 1e20);
        // A byte that is not valid text comes back replaced, as the expected value shows.
        checker.SetAttribute("text", std::string_view("a\xff"
                                                      "b"));
        checker.SetAttribute("xml:lang", std::string_view("de"));
        // These names are skipped: one with a leading digit, one with a space, xmlns and its
        // prefixed form, a p: prefix, and the empty name. The xml: prefix above is kept.
        for (const char* name : {"1x", "a b", "xmlns", "xmlns:p", "p:x", ""})
            checker.SetAttribute(name, std::string_view("skipped"));
        checker.CloseElement();
    });
    struct Case {
        const char* name;
        const char* value;
    };
    const Case cases[] = {{"int", "-7"},
                          {"int64", "130000000000000000"},
                          {"zero", "0"},
                          {"half", "0.5"},
                          {"big", "1E+20"},
                          {"text", "a\xEF\xBF\xBD"
                                   "b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Attr(validator, "/doc/zvx-e", c.name), c.value);
    }
    EXPECT_EQ(validator.GetDocument().XPathValue("/doc/zvx-e/@xml:lang"), "de");
    EXPECT_EQ(validator.GetDocument().XPathValue("count(/doc/zvx-e/@*)"),
              "10"); // 7, the position, the text type
}

TEST_F(ValidatorTest, ParserIssuesOnePerRuleWithEveryPosition) {
    TestRule missing("W3cHtmlMissing");
    TestRule unknown("W3cHtmlUnknown");
    CIssue issueOfMissing;
    issueOfMissing.SetRule(&missing);
    CIssue issueOfUnknown;
    issueOfUnknown.SetRule(&unknown);
    Build([&](CValidator& checker, std::string_view) {
        CValidator sub(checker.GetTopChecker());
        sub.SetFirstPosition(20, 1);
        sub.AddParserIssue(issueOfMissing, 1, 4);
        sub.AddParserIssue(issueOfUnknown, 2, 1);
        sub.AddParserIssue(CIssue(), 3, 1); // no rule: dropped
        sub.AddParserIssue(issueOfMissing, 5, 6);
    });
    const auto& issues = validator.GetParserIssues();
    // Issues are grouped by rule name: the two issues of W3cHtmlMissing share one entry holding
    // both positions.
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues.at("W3cHtmlMissing").GetPositions(),
              (std::vector<CIssue::Position>{{20, 4}, {24, 6}}));
    EXPECT_EQ(issues.at("W3cHtmlUnknown").GetPositions(), (std::vector<CIssue::Position>{{21, 1}}));
    // In a crawl of every site the main site's page takes the HTML-error status.
    EXPECT_EQ(page->GetStatus(), kStatusHtmlError);
}

TEST_F(ValidatorTest, BufferPositionsCountFromTheEnclosingElement) {
    Build(
        [](CValidator& checker, std::string_view) {
            checker.OpenElement("style", 40, 3, kTextNotCollected);
            // The qualified name calls CValidator's own ParseBuffer with no virtual dispatch; it
            // hands the text to the buffer script below.
            checker.CValidator::ParseBuffer("p { }", "text/html");
            checker.CloseElement();
        },
        [](CValidator& checker, std::string_view text) {
            EXPECT_EQ(text, "p { }");
            checker.OpenElement("rule", 2, 5, kTextNotCollected);
            checker.OpenElement("left-open", 1, 1, kTextNotCollected);
        });
    EXPECT_EQ(Attr(validator, "/doc/style/rule", "zvx-line"), "41");
    EXPECT_EQ(Attr(validator, "/doc/style/rule", "zvx-col"), "5");
    // What the buffer's checker left open is closed before its element goes on.
    EXPECT_EQ(Tree(), "doc[style[rule[left-open]]]");
    // left-open, closed by the validator rather than the script, still gets its text type.
    EXPECT_EQ(Attr(validator, "/doc/style/rule/left-open", "zvx-text-type"), "2");
}

TEST_F(ValidatorTest, ContentNestedInItselfEnds) {
    int calls = 0;
    // The buffer script parses its own text again each time, so only a limit on nesting can end
    // it. The counts show it ends after more than one and fewer than 100 calls.
    Build([](CValidator& checker,
             std::string_view) { checker.CValidator::ParseBuffer("x", "text/html"); },
          [&](CValidator& checker, std::string_view text) {
              ++calls;
              checker.OpenElement("nested", 1, 1, kTextOrdinary);
              checker.CValidator::ParseBuffer(text, "text/html");
          });
    EXPECT_GT(calls, 1);
    EXPECT_LT(calls, 100);
    // Every nested element was closed by the end.
    EXPECT_EQ(validator.GetDepth(), 0);
}

// A parse cannot grow the page document without end (a large script
// gives an element per token): the parsers' elements stop at the limit,
// what they write inside the refused elements goes nowhere, and the page
// properties and the mark that the document was cut are still written.
TEST_F(ValidatorTest, ParsedElementsStopAtTheLimit) {
    struct Case {
        const char* name;
        int leaves;       // "e" elements in the body before its "last"
        int abortedFirst; // the mark another checker set before
        int aborted;
    };
    // The elements counted are body, the leaves and last, leaves + 2 in all; the document is cut
    // once that exceeds the limit.
    const int limit = CValidator::kMaxParsedElements;
    // At limit - 2 leaves exactly limit elements fit, and at limit - 1 the last is refused. The
    // third case is cut too but keeps the mark another checker set before.
    const Case cases[] = {{"at the limit", limit - 2, kParsedFully, kParsedFully},
                          {"one more", limit - 1, kParsedFully, kDocumentCut},
                          {"rules skipped already", limit + 5, kRulesSkipped, kRulesSkipped}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CValidator checked;
        ScriptedHtmlChecker checker([&](CValidator& parser, std::string_view) {
            parser.GetTopChecker()->SetParsingAborted(c.abortedFirst);
            parser.OpenElement("body", 1, 1, kTextOrdinary);
            for (int i = 0; i < c.leaves; ++i) {
                parser.OpenElement("e", 2, 1, kTextOrdinary);
                parser.CloseElement();
            }
            parser.OpenElement("last", 3, 1, kTextOrdinary);
            parser.SetAttribute("kind", std::string_view("late"));
            parser.SetAttribute("count", int32_t{7});
            parser.SetPosition(9, 9);
            parser.AddData("inside");
            parser.CloseElement();
            parser.AddData("after");
            parser.CloseElement();
        });
        checked.BuildPageDocument(page);
        const CXmlDoc& document = checked.GetDocument();
        // When cut, body holds limit - 1 children: body itself takes one place of the limit, and
        // last finds none.
        const bool cut = c.leaves + 2 > limit;
        EXPECT_EQ(document.XPathInt64("count(/doc/body/*)"), cut ? limit - 1 : c.leaves + 1);
        // The refused last's attributes and position go nowhere, neither onto last nor onto body.
        EXPECT_EQ(document.XPathValue("/doc/body/last/@count"), cut ? "" : "7");
        EXPECT_EQ(document.XPathValue("count(/doc/body/@kind | /doc/body/@count)"), "0");
        EXPECT_EQ(document.XPathValue("/doc/body/@zvx-line"), "1");
        // The text inside the refused last is lost, while the text after it lands in body.
        EXPECT_EQ(document.XPathValue("/doc/body"), cut ? "after" : "insideafter");
        EXPECT_EQ(document.XPathValue("/doc/@zvx-parsing-aborted"), std::to_string(c.aborted));
        // Page properties such as the out-link list are written even when the document is cut.
        EXPECT_EQ(document.XPathValue("count(/doc/zvx-linksout)"), "1");
        EXPECT_EQ(checked.GetDepth(), 0);
    }
}

} // namespace
