// Issue texts and the issue report in the page document.
#include "checking/RuleSet.h"
#include "checking/Validator.h"
#include "support/CheckWorld.h"
#include "support/RuleFiles.h"

#include <gtest/gtest.h>

namespace {

class IssueTextTest : public ::testing::Test {
protected:
    // Builds the page's document: a title and a paragraph.
    void Build(const std::string& title, const std::string& paragraph) {
        ScriptedHtmlChecker scripted([&](CValidator& checker, std::string_view) {
            checker.OpenElement("title", 2, 1, kTextNotCollected);
            checker.AddData(title);
            checker.CloseElement();
            checker.OpenElement("p", 3, 1, kTextBlock);
            checker.AddData(paragraph);
            checker.CloseElement();
        });
        validator.CheckPage(&page);
    }
    std::string Text(const std::string& detail, int item = 1) {
        CRule rule;
        rule.SetDetail(detail);
        CIssue issue;
        issue.SetRule(&rule);
        validator.FormatIssueText(issue, item);
        return issue.GetTexts().empty() ? "(none)" : issue.GetTexts().back();
    }

    CheckWorld world;
    CPage& page = world.MakePage();
    CValidator validator;
};

TEST_F(IssueTextTest, BracesAreReplacedByValuesAndLinks) {
    world.web.RegisterLink(*page.GetOwnLink());
    page.SetPageId(42);
    Build("Q&A <1>", "{//title}");
    const std::string url(page.GetUrl().View());
    const struct {
        const char* detail;
        std::string expected;
    } cases[] = {
        {"Title: {//title}.", "Title: Q&#38;A &#60;1&#62;."},
        {"Item %d of {count(//p)}", "Item 3 of 1"},
        // Relative to the document element.
        {"{name(.)} {@zvx-line}", "doc 1"},
        {"{#/doc/@zvx-fullurl}",
         "<a href='#' onkeypress='this.click()' onclick='viewSource( 42, 0, 0 )' "
         "class='viewsource'>" +
             url + "</a><span class='accessible'>,</span>"},
        {"{#'http://elsewhere.test/a?b=1&c'}",
         "<a href='http://elsewhere.test/a?b=1&#38;c'>http://elsewhere.test/a?b=1&#38;c</a>"},
        // A value from a page never becomes a script link.
        {"{#'javascript:alert(1)'}", "javascript:alert(1)"},
        {"Open { without end", "Open { without end"},
        {"{//p} stays", "{//title} stays"},
        {"{//p[}", ""},
        {"{}", ""},
        {"a{'1'}b{'2'}c", "a1b2c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.detail, 3), c.expected) << c.detail;
}

TEST_F(IssueTextTest, AnIssueWithoutARuleHasNoText) {
    Build("t", "p");
    CIssue issue;
    validator.FormatIssueText(issue, 1);
    EXPECT_TRUE(issue.GetTexts().empty());
}

TEST_F(IssueTextTest, TheIssueReportDescribesThePageIssues) {
    InstalledRuleSet installed;
    installed.Load("<rules>" + TestCategoryXml() + RuleXml("Para", "//p", "certainty='80'") +
                   "</rules>");
    CRule* rule = installed.rules.FindRule("Para");
    // Issues the page keeps from before: an anyPages rule's issue survives.
    rule->SetWant(kWantAnyPages);
    CIssue kept;
    kept.SetRule(rule);
    kept.GetPositions() = {{12, 5}, {20, 1}};
    CIssue bare;
    bare.SetRule(rule);
    page.GetIssues() = {kept, bare};
    Build("t", "p");
    EXPECT_EQ(Shape(validator.GetDocument().SelectNode(nullptr, "/doc/issues")),
              "issue[rule[categoryref[\"cat\"]]] issue[rule[categoryref[\"cat\"]]]");
    EXPECT_EQ(Attr(validator, "/doc/issues", "zvx-line"), "0");
    EXPECT_EQ(Attr(validator, "/doc/issues/issue[1]", "zvx-line"), "12");
    EXPECT_EQ(Attr(validator, "/doc/issues/issue[1]", "zvx-col"), "5");
    EXPECT_EQ(Attr(validator, "/doc/issues/issue[2]", "zvx-line"), "0");
    EXPECT_EQ(Attr(validator, "//rule", "class"), "Test");
    EXPECT_EQ(Attr(validator, "//rule", "priority"), "2");
    EXPECT_EQ(Attr(validator, "//rule", "certainty"), "80");
    EXPECT_EQ(Attr(validator, "//rule", "ruleid"), "Para");
    EXPECT_EQ(Attr(validator, "//rule", "state"), "0");
    EXPECT_EQ(Attr(validator, "//categoryref", "refurl"), "http://ref.test/");
    EXPECT_EQ(Attr(validator, "//categoryref", "refname"), "Test category");
    EXPECT_EQ(Attr(validator, "//categoryref", "refsect"), "b");
}

TEST_F(IssueTextTest, APageWithoutIssuesHasAnEmptyReport) {
    InstalledRuleSet installed;
    Build("t", "p");
    EXPECT_EQ(Shape(validator.GetDocument().SelectNode(nullptr, "/doc/issues")), "");
    EXPECT_EQ(Attr(validator, "/doc/issues", "zvx-col"), "0");
}

TEST_F(IssueTextTest, TheIssueSummaryIsWrittenOnlyWhenSwitchedOn) {
    InstalledRuleSet installed;
    installed.Load("<rules>" + TestCategoryXml() + RuleXml("Para", "//p") +
                   "<statsrule ruleid='Lines'><node-path>//p</node-path>"
                   "<value-expr>@zvx-line</value-expr></statsrule></rules>");
    Build("t", "p");
    EXPECT_EQ(validator.GetDocument().SelectNode(nullptr, "//zvx-issue"), nullptr);
    EXPECT_EQ(installed.rules.GetStatsRules()[0].total, 0);
    CValidator second;
    second.SetWriteIssueSummary(true);
    {
        ScriptedHtmlChecker scripted([](CValidator& checker, std::string_view) {
            checker.OpenElement("p", 3, 1, kTextBlock);
            checker.CloseElement();
        });
        second.CheckPage(&page);
    }
    EXPECT_EQ(Attr(second, "//zvx-issue", "ruleid"), "Para");
    EXPECT_EQ(Attr(second, "//zvx-issue", "count"), "1");
    EXPECT_EQ(second.GetDocument().GetText("//zvx-issue/category"), "cat");
    EXPECT_EQ(installed.rules.GetStatsRules()[0].total, 3);
}

} // namespace
