// The rule passes over page documents: which rules fire, how often, on
// which pages and at which positions.
#include "checking/PageChecker.h"
#include "checking/RuleSet.h"
#include "checking/Validator.h"
#include "foundation/PageStatus.h"
#include "support/CheckWorld.h"
#include "support/RuleFiles.h"

#include <gtest/gtest.h>

namespace {

using Script = ScriptedHtmlChecker::Script;

// An element of the page at a position, with attributes.
Script
Elements(std::vector<std::tuple<std::string, int, std::vector<std::pair<std::string, std::string>>>>
             elements) {
    // The lambda keeps its own copy of the list. Each element is opened at its line and column 7,
    // given its attributes and closed at once. So all elements are siblings, and every position
    // below has column 7.
    return [elements](CValidator& checker, std::string_view) {
        for (const auto& [name, line, attributes] : elements) {
            checker.OpenElement(name, line, 7, kTextOrdinary);
            for (const auto& [attribute, value] : attributes)
                checker.SetAttribute(attribute, value);
            checker.CloseElement();
        }
    };
}

class RulePassesTest : public ::testing::Test {
protected:
    void Rules(const std::string& rulesXml) {
        // The rules follow the test category inside one rules element, which installed.Load reads.
        installed.Load("<rules>" + TestCategoryXml() + rulesXml + "</rules>");
    }
    // Checks the page with a markup checker that writes what script says.
    void Check(CPage& page, Script script = {}) {
        ScriptedHtmlChecker scripted(script ? script
                                            : Script([](CValidator&, std::string_view) {}));
        // A new validator per check, walking world.walk, so each Check starts from a fresh page
        // document.
        CValidator validator;
        validator.SetWalk(&world.walk);
        validator.CheckPage(&page);
    }
    static std::vector<std::string> RuleIds(const CPage& page) {
        std::vector<std::string> ids;
        for (const CIssue& issue : page.GetIssues())
            ids.push_back(issue.GetRule() ? issue.GetRule()->GetRuleId() : "-");
        return ids;
    }
    using Ids = std::vector<std::string>;

    CheckWorld world;
    InstalledRuleSet installed;
};

TEST_F(RulePassesTest, ARuleIsReportedOnFourPagesButCountedOnAll) {
    Rules(RuleXml("Bold", "//b") + RuleXml("Italic", "//i", "ignorelimits='true'"));
    std::vector<CPage*> pages;
    for (int i = 0; i < 6; ++i) {
        pages.push_back(&world.MakePage());
        Check(*pages.back(), Elements({{"b", 3, {}}}));
    }
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Only the first four pages get the issue and the error status. Pages five and six stay at
        // 200 with no issues.
        EXPECT_EQ(RuleIds(*pages[static_cast<std::size_t>(i)]), i < 4 ? Ids({"Bold"}) : Ids());
        EXPECT_EQ(pages[static_cast<std::size_t>(i)]->GetStatus(), i < 4 ? kStatusHtmlError : 200);
    }
    // The page count still takes all six pages, reported or not.
    EXPECT_EQ(installed.rules.FindRule("Bold")->GetPageCount(), 6);
    // A rule that ignores limits is reported on every page; a page that had
    // issues before its check gets all of its own again.
    CPage& page = world.MakePage();
    Check(page, Elements({{"b", 3, {}}, {"i", 4, {}}}));
    // This seventh page is past Bold's limit, so only Italic, which ignores limits, is reported.
    EXPECT_EQ(RuleIds(page), Ids({"Italic"}));
    Check(page, Elements({{"b", 3, {}}, {"i", 4, {}}}));
    EXPECT_EQ(RuleIds(page), Ids({"Bold", "Italic"}));
    // Each check of a page counts once: the re-check's count replaced the first.
    EXPECT_EQ(installed.rules.FindRule("Bold")->GetPageCount(), 8);
}

TEST_F(RulePassesTest, PositionsComeFromTheSelectedElements) {
    // None selects a table the page lacks. Doc fires because the page has no title.
    Rules(RuleXml("Img", "//img") + RuleXml("Doc", "/doc[not(//title)]") +
          RuleXml("Attr", "//img/@src") + RuleXml("None", "//table", "", "x"));
    CPage& page = world.MakePage();
    Check(page, Elements({{"img", 4, {{"src", "a.png"}}}, {"p", 5, {}}, {"img", 9, {}}}));
    // Issues come out in rule-id order here: Doc before Img, though Img was loaded first.
    ASSERT_EQ(RuleIds(page), Ids({"Doc", "Img"}));
    // The document element stands at (1, 1); attributes have no position.
    EXPECT_EQ(page.GetIssues()[0].GetPositions(), (std::vector<CIssue::Position>{{1, 1}}));
    // One issue per rule, holding the position of each img it selected.
    EXPECT_EQ(page.GetIssues()[1].GetPositions(), (std::vector<CIssue::Position>{{4, 7}, {9, 7}}));
    // Attr fired with no element selected: counted, but no issue.
    EXPECT_EQ(installed.rules.FindRule("Attr")->GetPageCount(), 1);
}

TEST_F(RulePassesTest, WantsDecideOnEmptySelections) {
    // Plain's /doc always selects the document element.
    Rules(RuleXml("All", "//title") + RuleXml("Plain", "/doc"));
    // All's //title selects nothing here, yet it is reported because it wants all pages.
    installed.rules.FindRule("All")->SetWant(kWantAllPages);
    CPage& ok = world.MakePage();
    Check(ok);
    EXPECT_EQ(RuleIds(ok), Ids({"All", "Plain"}));
    // An allPages rule is not checked on a page that failed; a plain one is.
    CPage& missing = world.MakePage(404);
    Check(missing);
    EXPECT_EQ(RuleIds(missing), Ids({"Plain"}));
}

TEST_F(RulePassesTest, TargetPageRulesFireOnTheirTargetOnly) {
    Rules(RuleXml("Target", "//title"));
    CRule& rule = *installed.rules.FindRule("Target");
    rule.SetWant(kWantTargetPage);
    CPage& other = world.MakePage();
    CPage& target = world.MakePage();
    // The target is named by URL. The other page lacks a title just the same but gets no issue.
    rule.SetTargetUrl(std::string(target.GetUrl().View()));
    Check(other);
    Check(target);
    EXPECT_TRUE(other.GetIssues().empty());
    EXPECT_EQ(RuleIds(target), Ids({"Target"}));
}

TEST_F(RulePassesTest, AnyPagesRulesRecordTheirFirstPage) {
    Rules(RuleXml("Any", "//b"));
    CRule& rule = *installed.rules.FindRule("Any");
    rule.SetWant(kWantAnyPages);
    CPage& first = world.MakePage();
    CPage& second = world.MakePage();
    Check(first, Elements({{"b", 1, {}}}));
    Check(second, Elements({{"b", 1, {}}}));
    // GetResult(1) holds the first page with a match; the second page does not replace it.
    EXPECT_EQ(rule.GetResult(1), &first);
    EXPECT_TRUE(first.GetIssues().empty());
    // Such a rule puts no issue on the page and counts no page.
    EXPECT_EQ(rule.GetPageCount(), 0);
}

TEST_F(RulePassesTest, KeywordRulesRunOncePerKeyword) {
    // Three keywords become items 1 to 3.
    world.prefs.SeoKeywordList.SetEntries({"One", "Two!", "three"});
    // %d is replaced by the item number in both the predicate and the text. [%d &lt; 3] keeps only
    // items 1 and 2, with &lt; as the XML escape of the less-than sign.
    Rules(RuleXml("Key", "/doc[@zvx-key-phrase%d != ''][%d &lt; 3]", "range='zvx-key-phrase'",
                  "Item %d: {/doc/@zvx-key-phrase%d}"));
    CPage& page = world.MakePage();
    Check(page);
    ASSERT_EQ(RuleIds(page), Ids({"Key", "Key"}));
    EXPECT_EQ(page.GetIssues()[0].GetTexts(), std::vector<std::string>{"Item 1: one"});
    // "Two!" reads back as "two " because the keyword list turns punctuation into spaces.
    EXPECT_EQ(page.GetIssues()[1].GetTexts(), std::vector<std::string>{"Item 2: two "});
}

TEST_F(RulePassesTest, PredicatesAreTextsNotFormats) {
    // '100%%' becomes '100%' and matches the first p. '%s%n' is left as it stands and matches the
    // second.
    Rules(RuleXml("Percent", "//p[@class='100%%']") + RuleXml("Format", "//p[@class='%s%n']") +
          RuleXml("Broken", "//p[") + RuleXml("BrokenAll", "//p["));
    // BrokenAll wants all pages, so it is reported though its predicate selects nothing, while
    // Broken is not.
    installed.rules.FindRule("BrokenAll")->SetWant(kWantAllPages);
    CPage& page = world.MakePage();
    Check(page, Elements({{"p", 2, {{"class", "100%"}}}, {"p", 3, {{"class", "%s%n"}}}}));
    // A predicate the XPath engine rejects selects nothing.
    EXPECT_EQ(RuleIds(page), Ids({"BrokenAll", "Format", "Percent"}));
}

TEST_F(RulePassesTest, MetaElementsSwitchRulesOffForThePageOrTheSite) {
    Rules(RuleXml("R1", "/doc") + RuleXml("R10", "/doc") + RuleXml("R2", "/doc"));
    const auto meta = [](const char* name, const char* content) {
        return Elements({{"meta", 1, {{"name", name}, {"content", content}}}});
    };
    CPage& first = world.MakePage();
    // The page meta turns off R10 and R2 for this page only. Whole ids are matched, so R1 stays
    // on.
    Check(first, meta("HALVICOR-IgnoreRule-Page", "R10,R2"));
    EXPECT_EQ(RuleIds(first), Ids({"R1"}));
    CPage& second = world.MakePage();
    Check(second);
    EXPECT_EQ(RuleIds(second), Ids({"R1", "R10", "R2"}));
    CPage& third = world.MakePage();
    // The site meta, its name here in lower case, turns R1 off for this page and each later one
    // until a new crawl.
    Check(third, meta("halvicor-ignorerule-site", "R1"));
    EXPECT_EQ(RuleIds(third), Ids({"R10", "R2"}));
    CPage& fourth = world.MakePage();
    Check(fourth);
    EXPECT_EQ(RuleIds(fourth), Ids({"R10", "R2"}));
    // A new crawl starts with every rule on again.
    CPageChecker checker;
    // BeginCrawl clears the site-wide switch set by the third page.
    checker.BeginCrawl();
    CPage& fifth = world.MakePage();
    Check(fifth);
    EXPECT_EQ(RuleIds(fifth), Ids({"R1", "R10", "R2"}));
    // R2 was off only on the first page, so pages two to five make 4.
    EXPECT_EQ(installed.rules.FindRule("R2")->GetPageCount(), 4);
}

// A missing or damaged rule set leaves nothing to check against: the page
// checker then checks nothing, as with checking switched off.
TEST_F(RulePassesTest, WithoutRulesThePageCheckerChecksNothing) {
    // No rules are loaded yet.
    CPageChecker checker;
    bool parsed = false;
    ScriptedHtmlChecker scripted([&parsed](CValidator&, std::string_view) { parsed = true; });
    CPage& page = world.MakePage();
    // With no rules, Check does not run the markup checker at all.
    checker.Check(page, world.walk);
    EXPECT_FALSE(parsed);
    Rules(RuleXml("Bold", "//b"));
    checker.Check(page, world.walk);
    EXPECT_TRUE(parsed);
}

TEST_F(RulePassesTest, ReferrerOwnedMatchesGoToTheLinkingPage) {
    // owner='referrer' hands the issue to the page that links to the checked one.
    Rules(RuleXml("Anchor", "//ref", "owner='referrer'"));
    // The checked page was found on the page before it; no page has id 99.
    CPage& checked = world.MakePage(200, "text/html", 2);
    CPage& linking = *checked.GetOwnLink()->GetSourcePage();
    // The first ref names page 99, which no page has, yet both positions still go into the linking
    // page's issue.
    Check(checked, Elements({{"ref", 12, {{"referrer-pageid", "99"}}}, {"ref", 13, {}}}));
    EXPECT_TRUE(checked.GetIssues().empty());
    ASSERT_EQ(RuleIds(linking), Ids({"Anchor"}));
    const CIssue& issue = linking.GetIssues()[0];
    // The issue keeps the link by which the checked page was found.
    EXPECT_EQ(issue.GetReferrer(), checked.GetOwnLink());
    EXPECT_EQ(issue.GetPositions(), (std::vector<CIssue::Position>{{12, 7}, {13, 7}}));
    // A page found on no page has no one to take the issue.
    CPage& orphan = world.MakePage();
    Check(orphan, Elements({{"ref", 12, {}}}));
    EXPECT_TRUE(orphan.GetIssues().empty());
}

TEST_F(RulePassesTest, DerivedRulesSeeTheFirstPassIssues) {
    // The derived predicate runs over the issues of the first pass, found under /doc/issues.
    Rules(RuleXml("First", "//b") +
          "<rule ruleid='Second'><predicate type='derived'>/doc/issues/issue[rule/@ruleid='First']"
          "</predicate><usedby category='cat' priority='1'/></rule>");
    CPage& page = world.MakePage();
    Check(page, Elements({{"b", 6, {}}}));
    ASSERT_EQ(RuleIds(page), Ids({"First", "Second"}));
    // The report's issue element stands at the issue's first position.
    EXPECT_EQ(page.GetIssues()[1].GetPositions(), (std::vector<CIssue::Position>{{6, 7}}));
}

TEST_F(RulePassesTest, ParserIssuesJoinThePageWithinTheLimit) {
    Rules("<rule ruleid='Parsed' type='ruleParser'><predicate/><usedby category='cat'/></rule>");
    CRule* rule = installed.rules.FindRule("Parsed");
    // Two parser issues of one rule, at (2,3) and (4,5), are raised on every page.
    const Script raise = [rule](CValidator& checker, std::string_view) {
        CIssue issue;
        issue.SetRule(rule);
        checker.AddParserIssue(issue, 2, 3);
        checker.AddParserIssue(issue, 4, 5);
    };
    std::vector<CPage*> pages;
    for (int i = 0; i < 5; ++i) {
        pages.push_back(&world.MakePage());
        Check(*pages.back(), raise);
    }
    // They merge into one issue that holds both positions.
    ASSERT_EQ(RuleIds(*pages[0]), Ids({"Parsed"}));
    EXPECT_EQ(pages[0]->GetIssues()[0].GetPositions(),
              (std::vector<CIssue::Position>{{2, 3}, {4, 5}}));
    // The fifth page gets no issue, matching the four-page limit of the first test, yet all five
    // pages are counted.
    EXPECT_TRUE(pages[4]->GetIssues().empty());
    EXPECT_EQ(rule->GetPageCount(), 5);
}

TEST_F(RulePassesTest, IssuesAndPositionsAreCapped) {
    // At most two issues per page and three positions per issue.
    world.prefs.MaxIssueCount = 2;
    world.prefs.MaxLocationCount = 3;
    Rules(RuleXml("A", "//b") + RuleXml("B", "//b") + RuleXml("C", "//b"));
    CPage& page = world.MakePage();
    Check(page, Elements({{"b", 1, {}}, {"b", 2, {}}, {"b", 3, {}}, {"b", 4, {}}, {"b", 5, {}}}));
    // C is dropped because the cap of two is reached with A and B. A keeps three of the five b
    // positions.
    ASSERT_EQ(RuleIds(page), Ids({"A", "B"}));
    EXPECT_EQ(page.GetIssues()[0].GetPositions().size(), 3u);
}

TEST_F(RulePassesTest, ParseLinksAddOneLinkPerSelectedElement) {
    // The parselink turns each element matched by node-path into a link of type 10, with its URL
    // from value-expr.
    installed.Load("<rules><parselink link-type='10' expected-mime-type='text/javascript'>"
                   "<node-path>//script[@src]</node-path><value-expr>@src</value-expr>"
                   "</parselink></rules>");
    CPage& page = world.MakePage();
    Check(page, Elements({{"script", 3, {{"src", "a.js"}}},
                          {"script", 4, {}},
                          {"script", 5, {{"src", "b.js"}}},
                          {"script", 8, {{"src", "c.js"}}}}));
    std::vector<std::tuple<std::string, int, int, int>> links;
    for (const auto& link : page.GetOutLinks())
        links.emplace_back(std::string(link->GetUrl().View()), link->GetType(), link->GetLine(),
                           link->GetColumn());
    // The script without src adds no link. Relative srcs resolve against the page's host, and each
    // link takes its line from the element and column 7.
    EXPECT_EQ(links, (std::vector<std::tuple<std::string, int, int, int>>{
                         {"http://check.test/a.js", 10, 3, 7},
                         {"http://check.test/b.js", 10, 5, 7},
                         {"http://check.test/c.js", 10, 8, 7}}));
    ASSERT_NE(page.GetOutLinks()[0]->GetTargetPage(), nullptr);
    // The new link's target page expects the mime type named in the parselink.
    EXPECT_EQ(page.GetOutLinks()[0]->GetTargetPage()->GetExpectedType().View(), "text/javascript");
}

} // namespace
