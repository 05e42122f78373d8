// The program's global objects, built as main() builds them (once per
// process: the registration of the stored classes is made once).
#include "shell/Globals.h"
#include "checking/BenchmarkSet.h"
#include "checking/Rule.h"
#include "checking/RuleSet.h"
#include "checking/Whois.h"
#include "harness/TempDir.h"
#include "shell/CrawlPolicy.h"
#include "site/model/Issue.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kCreator = FourCC("QORB");
constexpr uint32_t kType = FourCC("Site");

// The settings make the current map style and the benchmark history while
// they are built, so the map kinds and the stored classes are registered
// before them; a site file whose issues refer to rules reads back through
// that registry.
TEST(GlobalsTest, TheSettingsAndTheStoredClassesAreReadyFirst) {
    TempDir home;
    ScopedEnv config("XDG_CONFIG_HOME", (home.Path() / "config").c_str());
    const std::string path = home.File("issue.site");
    {
        CRule rule;
        rule.SetRuleId("NoTitle");
        rule.SetDescription("The page has no title.");
        CIssue issue;
        issue.SetRule(&rule);
        issue.GetTexts() = {"index.html"};
        CObjOStream out(kCreator, kType);
        out.SetProgressCallback([](uint32_t, uint32_t) {});
        out.Open(path, 2);
        out.WriteObject(&issue);
        out.Close();
    }

    CGlobals globals({"zelvaro"});
    const IPrefsStyle* style = globals.Prefs().GetCurrentStyle();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->GetStyleId(), static_cast<int>(globals.Prefs().DefaultStyle));
    EXPECT_NE(dynamic_cast<CBenchmarkSet*>(globals.Prefs().GetBenchmarks()), nullptr);
    EXPECT_NE(g_theRuleSet.Get(), nullptr);
    EXPECT_NE(g_theWhois.Get(), nullptr);
    ASSERT_NE(g_crawlPolicy.Get(), nullptr);
    EXPECT_FALSE(g_crawlPolicy->IsOn());

    CObjIStream in(kCreator, kType, g_persistentClasses);
    in.Open(path);
    const std::unique_ptr<CIssue> issue = in.ReadRoot<CIssue>();
    const std::vector<std::unique_ptr<CPersistentObj>> rules = in.Commit();
    ASSERT_NE(issue->GetRule(), nullptr);
    EXPECT_EQ(issue->GetRule()->GetRuleId(), "NoTitle");
    EXPECT_EQ(issue->GetRule()->GetDescription(), "The page has no title.");
    EXPECT_EQ(issue->GetTexts(), std::vector<std::string>{"index.html"});
}

} // namespace
