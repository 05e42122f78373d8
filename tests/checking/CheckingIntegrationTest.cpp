// A crawl with checking on, through the real download layer, parsers,
// checkers and the shipped rule set, over the fixture site: every issue
// found (page, rule, line, column) is compared with the list kept beside it.
#include "checking/PageChecker.h"
#include "checking/RuleSet.h"
#include "checking/Whois.h"
#include "foundation/AppHost.h"
#include "harness/CrawlLayers.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "support/RecordingAppHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
// ZELVARO_TEST_SOURCE_DIR is used to locate the fixture folder.
const fs::path kFixture = fs::path(ZELVARO_TEST_SOURCE_DIR) / "fixtures";

// CrawlLayers supplies web, prefs and control, and each test gets a fresh copy of them.
class CheckingIntegrationTest : public testing::Test, protected CrawlLayers {
protected:
    // The settings must be in place before the rule set loads and before any crawl.
    CheckingIntegrationTest() {
        prefs.ParseJavaScript = 1;
        prefs.MaxPageWeight = 4000;
        prefs.SeoKeywordList.SetEntries({"Fixture"});
        rules.Init();
    }
    // The pages' issues go while the rule set they point into is installed.
    ~CheckingIntegrationTest() override { web.Clear(); }

    // The state is set to crawling for the traversal and restored afterwards; Init is asserted
    // before the state changes.
    void Crawl(const std::string& url) {
        ASSERT_TRUE(control.Init());
        const int previous = g_appState.exchange(kAppCrawling);
        web.Traverse(std::make_unique<CLink>(kLinkAnchor, url, nullptr), kModeMainSite, kKindNew);
        g_appState = previous;
    }

    // "page<TAB>rule<TAB>line<TAB>column" per position, pages by their path
    // in the fixture, sorted.
    std::vector<std::string> Issues(const std::string& root) const {
        std::vector<std::string> lines;
        web.ForEachPage([&](CPage& page) {
            // Pages under root are named by their path relative to it, so the list does not depend
            // on where the fixture is checked out.
            std::string url(page.GetUrl().View());
            if (url.starts_with(root))
                url.erase(0, root.size());
            for (const CIssue& issue : page.GetIssues()) {
                const CRule* rule = issue.GetRule();
                // An issue yields one line per position, with "-" when it has no rule.
                for (const auto& [line, column] : issue.GetPositions())
                    lines.push_back(url + "\t" + (rule ? rule->GetRuleId() : "-") + "\t" +
                                    std::to_string(line) + "\t" + std::to_string(column));
            }
        });
        // Sorting removes any dependence on crawl order.
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    RecordingAppHost host;
    CPageChecker checker;
    CRuleSet rules;
    CWhois whois{CWhois::Config{}};
    // These are declared after checker, rules and whois, so those objects already exist when they
    // are installed.
    CGlobalInstall<IPageChecker> installChecker{g_thePageChecker, checker};
    CGlobalInstall<CRuleSet> installRules{g_theRuleSet, rules};
    CGlobalInstall<CWhois> installWhois{g_theWhois, whois};
};

TEST_F(CheckingIntegrationTest, TheShippedRuleSetLoads) {
    // Loading the rules brings up no message box.
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(rules.GetRuleSetVersion(), "1");
    for (const char* id : {"W3cHtmlError", "BadDocType", "ErrPageWeight", "LinkBrokenAnchor",
                           "JsSyntaxError", "SeoTitleMissing", "AccessImgAlt"})
        EXPECT_NE(rules.FindRule(id), nullptr) << id;
    EXPECT_EQ(rules.GetParseLinks().size(), 2u);
    for (const auto& [id, rule] : rules.GetRules()) {
        // Every rule is on, and its description, detail, help and first category reference URL are
        // all filled in.
        EXPECT_EQ(IsRuleOff(*rule), 0) << id;
        EXPECT_FALSE(rule->GetDescription().empty()) << id;
        EXPECT_FALSE(rule->GetDetail().empty()) << id;
        EXPECT_FALSE(rule->GetHelp().empty()) << id;
        EXPECT_FALSE(rule->GetCategoryRefs()[0]->refUrl.empty()) << id;
    }
}

TEST_F(CheckingIntegrationTest, TheFixtureSiteGivesTheExpectedIssues) {
    // A file URL with a normalised path and a trailing slash, matching the prefix that Issues
    // strips.
    const std::string root = "file://" + (kFixture / "site").lexically_normal().string() + "/";
    Crawl(root + "index.htm");
    const std::vector<std::string> found = Issues(root);

    std::ifstream expectedFile(kFixture / "site-issues.tsv");
    std::vector<std::string> expected;
    // Blank lines and lines starting with '#' are not expected issues.
    for (std::string line; std::getline(expectedFile, line);)
        if (!line.empty() && line[0] != '#')
            expected.push_back(line);
    std::sort(expected.begin(), expected.end());
    std::ostringstream listing;
    for (const std::string& line : found)
        listing << line << "\n";
    // On a mismatch, the full found list is printed so the expected file can be compared with it.
    EXPECT_EQ(found, expected) << "found:\n" << listing.str();

    // Every issue carries the text its rule's detail made for it.
    web.ForEachPage([](CPage& page) {
        for (const CIssue& issue : page.GetIssues()) {
            // Parser rules are left out of the one-text check.
            if (issue.GetRule() && issue.GetRule()->GetKind() != kRuleParser) {
                EXPECT_EQ(issue.GetTexts().size(), 1u) << issue.GetRule()->GetRuleId();
            }
        }
    });
}

} // namespace
