// Reading the rule set: rule files, the update file, start-up and the
// user's settings.
#include "checking/RuleSet.h"
#include "foundation/MessageTable.h"
#include "foundation/Prefs.h"
#include "foundation/PrefsFolders.h"
#include "support/RecordingAppHost.h"
#include "support/RuleFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Shared setup for the rule-set tests. Members are built in the order written, so installPrefs can
// hand prefs to g_thePrefs and rules can refer into installed. The preferences the rule set reads
// are therefore this test's prefs, and every message box of a test gathers in host.
class RuleSetTest : public ::testing::Test {
protected:
    RecordingAppHost host;
    CPrefs prefs{"rules-test"};
    CGlobalInstall<CPrefs> installPrefs{g_thePrefs, prefs};
    InstalledRuleSet installed;
    CRuleSet& rules = installed.rules;

    // How many "Failed to load the rule file" boxes named path.
    int Reports(const std::string& path) const {
        // Counts boxes from the whole test, not just the last call, so a report left by an earlier
        // step still counts. The '.' after the path keeps a path from matching a longer one that
        // begins with it.
        int count = 0;
        for (const auto& box : host.Boxes())
            if (box.text.find("Failed to load the rule file " + path + ".") != std::string::npos)
                ++count;
        return count;
    }
};

TEST_F(RuleSetTest, ReadsEveryAttributeAndChildOfARule) {
    installed.Load(R"(<rules>
      <category categoryid='a' class='One'><name>Cat A</name></category>
      <category categoryid='b' class='Two'><name>Cat B</name></category>
      <rule ruleid='Full' range='zvx-key-phrase' type='ruleParser' certainty='75'
            owner='referrer' ignorelimits='true'>
        <predicate type='derived' want='targetPage' targeturl='http://x.test/t'>//p[%d]</predicate>
        <desc>Short</desc><detail>Detail {//title}</detail><help>Help text</help>
        <usedby category='a' priority='3' version='v1'><reference bookmark='s1'>http://r.test/1</reference></usedby>
        <usedby category='b'><reference>http://r.test/2</reference></usedby>
      </rule>
      <rule ruleid='Five' range='location-count'><predicate want='allPages'>//x</predicate>
        <usedby category='a' priority='1'/></rule>
      <rule ruleid='Errors' range='zvx-err-phrase'><predicate want='anyPages'>//x</predicate>
        <usedby category='a'/></rule>
      <rule ruleid='Off' enabled='false'><predicate>//x</predicate><usedby category='a'/></rule>
      <rule ruleid='NoCategory'><predicate>//x</predicate></rule>
    </rules>)");

    // Five rules are given, but 'Off' is disabled and 'NoCategory' has no usedby. Neither is kept,
    // so three remain.
    ASSERT_EQ(rules.GetRules().size(), 3u);
    const CRule* full = rules.FindRule("Full");
    ASSERT_NE(full, nullptr);
    // The range attribute names a range by its text: 'zvx-key-phrase' reads as kRangeSeoKeywords
    // here, and below 'location-count' reads as kRangeFive and 'zvx-err-phrase' as
    // kRangeErrorKeywords.
    EXPECT_EQ(full->GetRange(), kRangeSeoKeywords);
    EXPECT_EQ(full->GetKind(), kRuleDerived); // the predicate's type wins
    EXPECT_EQ(full->GetWant(), kWantTargetPage);
    EXPECT_EQ(full->GetTargetUrl(), "http://x.test/t");
    EXPECT_EQ(full->GetPredicate(), "//p[%d]");
    EXPECT_EQ(full->GetCertainty(), 75);
    EXPECT_EQ(full->GetDescription(), "Short");
    EXPECT_EQ(full->GetDetail(), "Detail {//title}");
    EXPECT_EQ(full->GetHelp(), "Help text");
    EXPECT_TRUE(full->IsOwnedByReferrer());
    EXPECT_TRUE(full->IgnoresLimits());
    ASSERT_EQ(full->GetCategoryRefs().size(), 2u);
    const CRuleCategoryRef& first = *full->GetCategoryRefs()[0];
    EXPECT_EQ(first.categoryId, "a");
    EXPECT_EQ(first.categoryName, "Cat A");
    EXPECT_EQ(first.priority, 3);
    EXPECT_EQ(first.version, "v1");
    EXPECT_EQ(first.refUrl, "http://r.test/1");
    EXPECT_EQ(first.bookmark, "s1");
    EXPECT_EQ(full->GetCategoryRefs()[1]->priority, 0); // absent: 0
    // The class of the last category reference.
    EXPECT_EQ(full->GetClassName(), "Two");
    // The rule's priority is 0 although its first reference says 3; the second and last reference
    // gives none.
    EXPECT_EQ(full->GetPriority(), 0);
    // Classes come from the class attribute of the categories, and each class holds the categories
    // that named it.
    ASSERT_NE(rules.FindClass("One"), nullptr);
    EXPECT_NE(rules.FindClass("One")->FindCategory("a"), nullptr);
    EXPECT_NE(rules.FindClass("Two")->FindCategory("b"), nullptr);

    // With no type on the rule or its predicate the kind is kRuleExpression, and a missing
    // certainty and owner read as 0 and false. kRangeFive asks for 5 results.
    const CRule* five = rules.FindRule("Five");
    EXPECT_EQ(five->GetKind(), kRuleExpression);
    EXPECT_EQ(five->GetWant(), kWantAllPages);
    EXPECT_EQ(five->GetRange(), kRangeFive);
    EXPECT_EQ(five->GetResultCount(), 5u);
    EXPECT_EQ(five->GetCertainty(), 0);
    EXPECT_FALSE(five->IsOwnedByReferrer());
    const CRule* errors = rules.FindRule("Errors");
    EXPECT_EQ(errors->GetRange(), kRangeErrorKeywords);
    EXPECT_EQ(errors->GetWant(), kWantAnyPages);
    EXPECT_EQ(errors->GetResultCount(), 0u); // no error keywords
    // Rules that were not kept cannot be found by id either.
    EXPECT_EQ(rules.FindRule("Off"), nullptr);
    EXPECT_EQ(rules.FindRule("NoCategory"), nullptr);
}

TEST_F(RuleSetTest, ReadsParseLinksAndStatisticsRules) {
    installed.Load(R"(<rules>
      <parselink link-type='10' parse-inline='true' expected-mime-type='text/css'>
        <node-path>//link[@href]</node-path><value-expr>@href</value-expr></parselink>
      <parselink link-type='x'><node-path>//a</node-path></parselink>
      <statsrule ruleid='Words'><node-path>/doc</node-path><value-expr>@zvx-word-count</value-expr></statsrule>
    </rules>)");
    ASSERT_EQ(rules.GetParseLinks().size(), 2u);
    const CParseLink& link = rules.GetParseLinks()[0];
    EXPECT_EQ(link.linkType, 10);
    EXPECT_TRUE(link.parseInline);
    EXPECT_EQ(link.expectedMimeType, "text/css");
    EXPECT_EQ(link.nodePath, "//link[@href]");
    EXPECT_EQ(link.valueExpr, "@href");
    // A link-type that is no number ('x') reads as 0, and a missing parse-inline reads as false.
    // The link is still kept, second in file order.
    EXPECT_EQ(rules.GetParseLinks()[1].linkType, 0);
    EXPECT_FALSE(rules.GetParseLinks()[1].parseInline);
    ASSERT_EQ(rules.GetStatsRules().size(), 1u);
    EXPECT_EQ(rules.GetStatsRules()[0].ruleId, "Words");
    EXPECT_EQ(rules.GetStatsRules()[0].valueExpr, "@zvx-word-count");
}

// Category ids are compared as they are, apostrophes included: no XPath is
// built from them.
TEST_F(RuleSetTest, CategoryIdsWithQuotesFindTheirCategory) {
    installed.Load(R"(<rules><category categoryid="it's" class="Q"><name>Quoted</name></category>
      <rule ruleid='R'><predicate>//x</predicate><usedby category="it's"/></rule></rules>)");
    const CRule* rule = rules.FindRule("R");
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->GetClassName(), "Q");
    EXPECT_EQ(rule->GetCategoryRefs()[0]->categoryName, "Quoted");
}

TEST_F(RuleSetTest, LaterFileByNameWinsForOneId) {
    TempDir folder;
    const std::string category = TestCategoryXml();
    folder.Write("b.rules.xml", "<rules>" + category + RuleXml("Same", "//b") + "</rules>");
    folder.Write("a.rules.xml", "<rules>" + category + RuleXml("Same", "//a") + "</rules>");
    folder.Write("ignored.xml", "<rules>" + category + RuleXml("Other", "//c") + "</rules>");
    // Init takes the update file and the folder whose '.rules.xml' files are read; here the update
    // file does not exist.
    rules.Init(folder.File("current.ruleset"), folder.Path().string());
    ASSERT_NE(rules.FindRule("Same"), nullptr);
    // b.rules.xml was written first but sorts after a.rules.xml, so its '//b' replaces the '//a'
    // read before it: the order is that of the names, not of writing.
    EXPECT_EQ(rules.FindRule("Same")->GetPredicate(), "//b");
    // ignored.xml does not end in '.rules.xml' and is not read.
    EXPECT_EQ(rules.FindRule("Other"), nullptr);
    // No update file: reported once, and the rule files still load.
    EXPECT_EQ(Reports(folder.File("current.ruleset")), 1);
}

// The program's start-up reads the update file of its data folder: one
// that is missing or damaged is reported and leaves the rule set empty, and
// the start-up goes on; in a build tree the packed rule set is found.
TEST_F(RuleSetTest, StartUpReadsTheUpdateFileOfTheDataFolder) {
    TempDir root;
    std::filesystem::create_directories(root.Path() / "Rules");
    const std::string updateFile = root.File("Rules/current.ruleset");
    // The update file is looked for as Rules/current.ruleset under the data root; the folder
    // exists, but the file does not yet.
    SetDataRoot(root.Path().string());
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "missing");
        if (damaged)
            root.Write("Rules/current.ruleset", std::string("MRUL ROT13\0\0", 12) + "damaged");
        // Each pass installs a fresh prefs object made after the data root is set, and starts from
        // a new, empty CRuleSet.
        CPrefs startPrefs{"rules-test"};
        CGlobalInstall<CPrefs> install{g_thePrefs, startPrefs};
        CRuleSet set;
        EXPECT_NO_THROW(set.Init());
        EXPECT_TRUE(set.GetRules().empty());
        // host is shared by both passes, so its boxes add up: 1 after the missing file, then 2
        // once the damaged one is reported too.
        EXPECT_EQ(Reports(updateFile), damaged ? 2 : 1);
    }
    // With the data root cleared, Init reads the build tree's packed rule set, which holds
    // W3cHtmlError and loads without a report.
    SetDataRoot({});

    CPrefs buildPrefs{"rules-test"};
    CGlobalInstall<CPrefs> install{g_thePrefs, buildPrefs};
    CRuleSet shipped;
    shipped.Init();
    EXPECT_NE(shipped.FindRule("W3cHtmlError"), nullptr);
    EXPECT_EQ(Reports(buildPrefs.GetRuleUpdateFile()), 0);
}

TEST_F(RuleSetTest, AMalformedRuleFileIsReportedAndTheOthersLoad) {
    TempDir folder;
    folder.Write("current.ruleset", PackRuleSet("1", "<rules>" + TestCategoryXml() +
                                                         RuleXml("Packed", "//p") + "</rules>"));
    // The unclosed elements make this file fail to parse. It is reported once, and b.rules.xml
    // still loads after it.
    folder.Write("a.rules.xml", "<rules><rule ruleid='Broken'>");
    folder.Write("b.rules.xml",
                 "<rules>" + TestCategoryXml() + RuleXml("Good", "//g") + "</rules>");
    rules.Init(folder.File("current.ruleset"), folder.Path().string());
    EXPECT_NE(rules.FindRule("Packed"), nullptr);
    EXPECT_NE(rules.FindRule("Good"), nullptr);
    // The version is the one packed into the update file, the first argument of PackRuleSet.
    EXPECT_EQ(rules.GetRuleSetVersion(), "1");
    EXPECT_EQ(Reports(folder.File("a.rules.xml")), 1);
    EXPECT_EQ(Reports(folder.File("current.ruleset")), 0);
}

TEST_F(RuleSetTest, UpdateFilesThatAreDamagedOrNotNewerChangeNothing) {
    TempDir folder;
    const std::string rulesXml = "<rules>" + TestCategoryXml() + RuleXml("U", "//u") + "</rules>";
    const std::string good = PackRuleSet("5", rulesXml);
    std::string wrongMagic = good;
    wrongMagic[0] = 'X';
    // Each case holds bytes that ApplyUpdateFile must refuse: the first byte changed, the 12-byte
    // header alone, the stream short by 6 bytes, 4 bytes in all, the header followed by plain
    // text, and a sound package whose XML is unclosed.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"wrong magic", wrongMagic},
        {"header only", good.substr(0, 12)},
        {"truncated stream", good.substr(0, good.size() - 6)},
        {"short", "MRUL"},
        {"not zlib", std::string("MRUL ROT13\0\0", 12) + "plain text, not a stream"},
        {"not xml", PackRuleSet("9", "<rules>").substr(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new set for each case shows that a refused file leaves no rules and an empty version
        // behind.
        CRuleSet set;
        EXPECT_FALSE(set.ApplyUpdateFile(folder.Write("u.ruleset", c.bytes)));
        EXPECT_TRUE(set.GetRules().empty());
        EXPECT_EQ(set.GetRuleSetVersion(), "");
    }
    CRuleSet set;
    // A file that does not exist is refused in the same way.
    EXPECT_FALSE(set.ApplyUpdateFile(folder.File("missing.ruleset")));
    const std::string path = folder.Write("u.ruleset", good);
    ASSERT_TRUE(set.ApplyUpdateFile(path));
    EXPECT_EQ(set.GetRuleSetVersion(), "5");
    EXPECT_NE(set.FindRule("U"), nullptr);
    // Equal is not newer; versions compare as text, so "10" is older than "5".
    EXPECT_FALSE(set.ApplyUpdateFile(path));
    EXPECT_FALSE(set.ApplyUpdateFile(folder.Write("v.ruleset", PackRuleSet("10", rulesXml))));
    const std::string newer = "<rules>" + TestCategoryXml() + RuleXml("V", "//v") + "</rules>";
    // "6" is greater than "5" as text, so this package is taken.
    ASSERT_TRUE(set.ApplyUpdateFile(folder.Write("w.ruleset", PackRuleSet("6", newer))));
    EXPECT_EQ(set.GetRuleSetVersion(), "6");
    EXPECT_EQ(set.FindRule("U"), nullptr); // the rule set was cleared first
    EXPECT_NE(set.FindRule("V"), nullptr);
}

TEST_F(RuleSetTest, AnUpdateFileThatInflatesWithoutEndIsRefused) {
    TempDir folder;
    // 20u << 20 is 20,971,520 spaces. They pack into a small file, which ApplyUpdateFile refuses
    // for the size it inflates to.
    const std::string huge(20u << 20, ' ');
    EXPECT_FALSE(rules.ApplyUpdateFile(
        folder.Write("big.ruleset", PackRuleSet("1", "<rules>" + huge + "</rules>"))));
}

TEST_F(RuleSetTest, TheIgnoredRuleListSwitchesClassesAndCategoriesOff) {
    installed.Load(R"(<rules>
      <category categoryid='shared' class='One'><name>S</name></category>
      <category categoryid='own' class='One'><name>O</name></category>
      <rule ruleid='R1'><predicate>//x</predicate><usedby category='shared'/><usedby category='own'/></rule>
      </rules>)");
    // This second Load adds to the first instead of replacing it: R1 is still found below, and
    // 'shared' now exists in both classes.
    installed.Load(R"(<rules>
      <category categoryid='shared' class='Two'><name>S</name></category>
      <rule ruleid='R2'><predicate>//x</predicate><usedby category='shared'/></rule></rules>)");
    // Entries are matched against category ids and class names alike. 'shared' turns that category
    // off in every class that has it, and 'Two' turns off the whole class; off reads as state 2
    // and on as 0.
    prefs.IgnoredRuleList.SetEntries({"shared", "Two"});
    rules.ApplyUserRuleSettings();
    EXPECT_EQ(rules.FindClass("One")->state, 0);
    EXPECT_EQ(rules.FindClass("Two")->state, 2);
    EXPECT_EQ(rules.FindClass("One")->FindCategory("shared")->state, 2);
    EXPECT_EQ(rules.FindClass("Two")->FindCategory("shared")->state, 2);
    EXPECT_EQ(rules.FindClass("One")->FindCategory("own")->state, 0);
    // A category that no entry names keeps state 0 and maxPriority 6.
    EXPECT_EQ(rules.FindClass("One")->FindCategory("own")->maxPriority, 6);
    // R1 is still taken by its other category; R2's class is off.
    EXPECT_EQ(IsRuleOff(*rules.FindRule("R1")), 0);
    EXPECT_EQ(IsRuleOff(*rules.FindRule("R2")), 2);
}

TEST_F(RuleSetTest, IsRuleOffFollowsClassCategoryAndPriority) {
    installed.Load("<rules>" + TestCategoryXml() + RuleXml("R", "//x") + "</rules>");
    CRule& rule = *rules.FindRule("R");
    // IsRuleOff gives 0 while the rule is on. Each of the three changes below makes it 5, whereas
    // a class switched off gave 2 in the test before.
    EXPECT_EQ(IsRuleOff(rule), 0);
    // FindOrAdd reaches the category the rule already uses, so changes to it take effect on the
    // rule.
    CRuleCategory& category = rules.FindOrAddClass("Test").FindOrAddCategory("cat");
    category.maxPriority = 1; // the rule's priority is 2
    EXPECT_EQ(IsRuleOff(rule), 5);
    category.maxPriority = 6;
    category.state = 2;
    EXPECT_EQ(IsRuleOff(rule), 5);
    category.state = 0;
    rule.SetClassName("Unknown");
    // A class name that matches no class also makes the rule off.
    EXPECT_EQ(IsRuleOff(rule), 5);
}

TEST_F(RuleSetTest, RuleStatesFollowTheIgnoreLists) {
    installed.Load("<rules>" + TestCategoryXml() + RuleXml("R", "//x") + "</rules>");
    CRule& rule = *rules.FindRule("R");
    // SetRuleState with kRuleIgnored stores the rule's id in the installed prefs' ignore list, and
    // GetRuleState reads it back.
    SetRuleState(kRuleIgnored, rule);
    EXPECT_EQ(prefs.IgnoredRuleList.GetEntries(), std::vector<std::string>{"R"});
    EXPECT_EQ(GetRuleState(rule), kRuleIgnored);
    SetRuleState(kRuleIgnored, rule); // listed once
    EXPECT_EQ(prefs.IgnoredRuleList.GetCount(), 1u);
    // Setting kRuleOn takes the id off the list again.
    SetRuleState(kRuleOn, rule);
    EXPECT_EQ(prefs.IgnoredRuleList.GetCount(), 0u);
    SetRuleState(kRuleIgnoredByPageMeta, rule);
    EXPECT_EQ(GetRuleState(rule), kRuleIgnoredByPageMeta);
    // ResetMetaStates clears what page meta set, returning the rule to kRuleOn.
    rules.ResetMetaStates();
    EXPECT_EQ(GetRuleState(rule), kRuleOn);
}

} // namespace
