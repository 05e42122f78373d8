// The road of a page's check: which stored issues survive, which pages are
// parsed, and which get every rule.
#include "checking/Validator.h"
#include "foundation/Error.h"
#include "foundation/PageStatus.h"
#include "support/CheckWorld.h"
#include "support/TestRule.h"

#include <gtest/gtest.h>

namespace {

// Tests CValidator's check of one page, with a fresh CheckWorld for each test. The tests cover
// what happens to issues a page already holds and how IsFullCheck decides from depth, status and
// content types. They also cover which checker a page's kind selects, which pages that checker
// parses, and that a failing checker still leaves a closed document. IssueOf ties an issue to a
// rule, or to none, and gives it one position. A ScriptedHtmlChecker made in a test has its script
// called as the page's parse when CheckPage runs while that checker is in scope.
CIssue IssueOf(CRule* rule) {
    CIssue issue;
    issue.SetRule(rule);
    issue.GetPositions().push_back({3, 4});
    return issue;
}

class CheckPageTest : public ::testing::Test {
protected:
    // Each test gets its own world, so pages and the web's depth limit set in one test never reach
    // another.
    CheckWorld world;
};

// A page opened from a site file may hold issues whose rule could not be
// read; a new check must drop them without touching any count.
TEST_F(CheckPageTest, StoredIssuesGiveWayToTheNewCheck) {
    TestRule plain;
    plain.SetPageCount(3);
    TestRule anyPages;
    anyPages.SetWant(kWantAnyPages);
    anyPages.SetPageCount(3);
    CPage& page = world.MakePage();
    // The four stored issues are two of plain, one with no rule and one of anyPages; after the
    // check none of them is left.
    page.GetIssues() = {IssueOf(&plain), IssueOf(nullptr), IssueOf(&anyPages), IssueOf(&plain)};

    CValidator validator;
    validator.CheckPage(&page);

    // The page held issues before the check, so the flag is set even though no issue remains on
    // the page.
    EXPECT_TRUE(validator.PageHadIssues());
    EXPECT_TRUE(page.GetIssues().empty()); // no rule set: no anyPages rule is in force
    // plain began at 3 and lost one for each of its two stored issues, so 3 - 2 = 1. The rule-less
    // issue changes no count, and the anyPages rule keeps its 3.
    EXPECT_EQ(plain.GetPageCount(), 1);
    EXPECT_EQ(anyPages.GetPageCount(), 3);
}

TEST_F(CheckPageTest, NullPageIsNoCheck) {
    CValidator validator;
    validator.CheckPage(nullptr);
    // With no page nothing is built, so the validator's document holds no underlying document.
    EXPECT_EQ(validator.GetDocument().GetDocument(), nullptr);
}

TEST_F(CheckPageTest, FullCheckUnlessBeyondLimitsOrOfAnUnexpectedKind) {
    struct Case {
        const char* name;
        int depth;
        int status;
        const char* expected;
        const char* actual;
        bool full;
    };
    // The web's depth limit is 2 throughout.
    const Case cases[] = {
        {"within the depth limit", 3, 200, "", "text/html", true},
        {"beyond the depth limit", 4, 200, "", "text/html", false},
        {"beyond it but not found", 4, 404, "", "text/html", true},
        {"beyond it, not yet visited", 4, kStatusNotVisited, "", "text/html", false},
        {"image expected, page found", 1, 200, "image/gif", "text/html", false},
        {"page expected, image found", 1, 200, "text/html", "image/gif", true},
        {"any type expected", 1, 200, "*/*", "image/gif", true},
        {"script expected and found", 1, 200, "application/x-javascript", "text/javascript", true},
        {"script expected, style found", 1, 301, "text/javascript", "text/css", false},
        {"image expected, error answered", 1, 500, "image/gif", "text/html", true},
    };
    // In the table, depth 3 counts as within this limit and depth 4 as beyond it. Beyond it, an
    // answered 404 is still checked fully, while a page not yet visited is not.
    world.web.SetDepthLimit(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPage& page = world.MakePage(c.status, c.actual, c.depth);
        page.SetExpectedType(c.expected);
        // A fresh validator for each case, since the answer depends on the page. A type mismatch
        // drops the full check in the table's image-for-page and style-for-script rows. A 500
        // answer is checked fully anyway.
        EXPECT_EQ(CValidator().IsFullCheck(&page), c.full);
    }
}

TEST_F(CheckPageTest, KindWithoutCheckerGetsTheRootOnly) {
    CPage& page = world.MakePage(200, "image/png");
    CValidator validator;
    validator.CheckPage(&page);
    EXPECT_EQ(validator.GetKind(), "img");
    EXPECT_EQ(Tree(validator), "doc");
    EXPECT_EQ(Attr(validator, "/doc", "zvx-line"), "1");
    EXPECT_EQ(Attr(validator, "/doc", "zvx-text-type"), "2");
}

TEST_F(CheckPageTest, WhichPagesTheirCheckerParses) {
    struct Case {
        const char* name;
        int status;
        int outLinks;
        bool parsed;
        int aborted;
    };
    const Case cases[] = {
        {"ordinary page", 200, 0, true, kParsedFully},
        {"redirected page", 302, 0, true, kParsedFully},
        {"at the link limit", 200, 500, true, kParsedFully},
        {"over the link limit", 200, 501, false, kTooManyLinks},
        {"not found", 404, 0, false, kParsedFully},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPage& page = world.MakePage(c.status);
        // 500 out-links still parse, while 501 skip the parse and mark the page kTooManyLinks.
        for (int i = 0; i < c.outLinks; ++i)
            page.AppendOutLink(
                std::make_unique<CLink>(kLinkAnchor, "http://check.test/x.htm", &page));
        bool parsed = false;
        ScriptedHtmlChecker html([&](CValidator&, std::string_view file) {
            parsed = true;
            // The checker is given this file path from the page.
            EXPECT_EQ(file, "/nowhere/page.htm");
        });
        CValidator validator;
        validator.CheckPage(&page);
        EXPECT_EQ(parsed, c.parsed);
        // A 404 page is not parsed, yet that is no abort: the mark stays kParsedFully.
        EXPECT_EQ(validator.GetParsingAborted(), c.aborted);
        // The kind is html in every case, parsed or not.
        EXPECT_EQ(validator.GetKind(), "html");
    }
}

TEST_F(CheckPageTest, PageTypeExpectedByItsLinkChoosesTheChecker) {
    CPage& page = world.MakePage(200, "text/plain");
    // Found as plain text but linked as HTML: the expected type chooses the checker, and the HTML
    // checker parses it.
    page.SetExpectedType("text/html");
    bool parsed = false;
    ScriptedHtmlChecker html([&](CValidator&, std::string_view) { parsed = true; });
    CValidator validator;
    validator.CheckPage(&page);
    EXPECT_TRUE(parsed);
}

// Bad input may make a checker fail; the page still gets its document.
TEST_F(CheckPageTest, FailingCheckerLeavesAClosedDocument) {
    CPage& page = world.MakePage();
    ScriptedHtmlChecker html([](CValidator& checker, std::string_view) {
        checker.OpenElement("html", 1, 1, kTextOrdinary);
        checker.OpenElement("body", 2, 1, kTextOrdinary);
        checker.AddData("Cut short.");
        throw CInternalError(ERR_HERE);
    });
    CValidator validator;
    // CheckPage catches the checker's exception; the test fails if it escapes.
    EXPECT_NO_THROW(validator.CheckPage(&page));
    // What was built before the throw stays in the document.
    EXPECT_EQ(Tree(validator), R"(doc[html[body["Cut short."]]])");
    // Depth 0 means the html and body left open by the throw were closed.
    EXPECT_EQ(validator.GetDepth(), 0);
    // The text analysis still runs over the kept text: one sentence, from "Cut short."
    EXPECT_EQ(validator.GetTextAnalysis().GetTotals().sentences, 1);
}

} // namespace
