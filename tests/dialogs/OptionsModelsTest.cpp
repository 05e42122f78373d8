// The Options sheet's pages as load and apply over the settings.
#include "dialogs/OptionsModels.h"
#include "foundation/Prefs.h"

#include <gtest/gtest.h>

namespace {

using Entries = std::vector<std::string>;

// SplitListText breaks the text at "\r\n", "\n" or a lone "\r" and drops empty lines. A repeated
// entry survives only at its last position. In "a\r\n\r\nb\na\r\n" the first "a" gives way to the
// one after "b", so the result is {"b", "a"}.
TEST(OptionsModelsTest, ListTextKeepsEachEntryOnceAtItsLastPlace) {
    // Each case pairs the text of a list box, as the user might type it, with the entries expected
    // from it.
    const struct {
        const char* text;
        Entries entries;
    } cases[] = {
        {"a\r\n\r\nb\na\r\n", {"b", "a"}},
        {"\n\r\n", {}},
        {"x\ry", {"x", "y"}},
        {"A\na", {"A", "a"}}, // equal means equal, letter case included
        {"/cgi-bin/*\r\n/private/\r\n/cgi-bin/*", {"/private/", "/cgi-bin/*"}},
    };
    // The input text goes into the failure message, so a failing case names itself.
    for (const auto& c : cases)
        EXPECT_EQ(SplitListText(c.text), c.entries) << c.text;
    // JoinListText ends every entry with "\n", the last one included. That is why a loaded list
    // reads "/a/\n/b/\n".
    EXPECT_EQ(JoinListText({"a", "b"}), "a\nb\n");
}

TEST(OptionsModelsTest, ADomainLineBecomesItsHost) {
    const struct {
        const char* line;
        const char* host;
    } cases[] = {
        {"HTTP://Host.Example/x", "Host.Example"},
        {"www.example.com/path", "www.example.com"},
        {"example.org", "example.org"},
        // Any scheme, user or port is dropped: the crawl compares host names.
        {"https://secure.example/", "secure.example"},
        {"ftp://user:pw@files.example:2121/pub", "files.example"},
        {"http://[::1]:8080/", "[::1]"},
        {"host.example:8080", "host.example"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DomainOfLine(c.line), c.host) << c.line;
}

// Each page model is loaded from prefs, edited as its controls would be, then applied. The checks
// read what Apply wrote back.
TEST(OptionsModelsTest, BlocksLinksAndDomainsWriteWhatTheyShow) {
    CPrefs prefs{"options-test"};
    prefs.BlockedUrlList.SetEntries({"/a/", "/b/"});
    prefs.UseDirPaths = 1;
    prefs.SubsiteUrlList.SetEntries({"one.example"});

    BlockPageModel blocks = BlockPageModel::Load(prefs);
    EXPECT_EQ(blocks.blocked, "/a/\n/b/\n");
    // Apply splits this text the way SplitListText does. The blank line is dropped and the first
    // "/b/" gives way to the last one, so "/c/" is stored first.
    blocks.blocked = "/b/\r\n\r\n/c/\r\n/b/";
    blocks.obeyRobots = false;
    blocks.Apply(prefs);
    EXPECT_EQ(prefs.BlockedUrlList.GetEntries(), (Entries{"/c/", "/b/"}));
    // Unchecking obeyRobots stores UseRobotProtocol as 0.
    EXPECT_EQ(prefs.UseRobotProtocol, 0);

    LinksPageModel links = LinksPageModel::Load(prefs);
    EXPECT_FALSE(links.upwardLinks); // the box is the opposite of UseDirPaths
    // Checking upwardLinks stores the inverse, UseDirPaths 0.
    links.upwardLinks = true;
    links.javaScript = true;
    links.Apply(prefs);
    EXPECT_EQ(prefs.UseDirPaths, 0);
    EXPECT_EQ(prefs.ParseJavaScript, 1);

    SubsitePageModel domains = SubsitePageModel::Load(prefs);
    EXPECT_EQ(domains.domains, "one.example\n");
    // The three lines reduce to the hosts "Two.Example", "two.example" and "Two.Example". The
    // duplicate check is case-sensitive, so only the first "Two.Example" is dropped, which leaves
    // {"two.example", "Two.Example"}.
    domains.domains = "http://Two.Example/a\nhttps://two.example\nTwo.Example/b\n";
    domains.relatedDomains = true;
    domains.Apply(prefs);
    EXPECT_EQ(prefs.SubsiteUrlList.GetEntries(), (Entries{"two.example", "Two.Example"}));
    // relatedDomains is stored as VisitSubDomains.
    EXPECT_EQ(prefs.VisitSubDomains, 1);
}

TEST(OptionsModelsTest, ToolsShowTheirMenuNamesAndPaths) {
    CPrefs prefs{"options-test"};
    // The second tool has an empty path, so its row shows a hint in place of a path.
    prefs.ToolPaths.SetEntries({"/usr/bin/editor", ""});
    ASSERT_EQ(ToolRows().size(), 2u);
    EXPECT_EQ(ToolName(ToolRows()[0]), "Edit");
    EXPECT_EQ(ToolName(ToolRows()[1]), "View Source");
    EXPECT_EQ(ToolPathText(prefs, ToolRows()[0]), "/usr/bin/editor");
    EXPECT_EQ(ToolPathText(prefs, ToolRows()[1]), "Use Browse to choose a tool.");
    // The path column fills the list unless the widest path needs more.
    EXPECT_EQ(ToolColumnWidths(50, 100, 400), std::make_pair(90, 310));
    // In both cases the first column is 90. In the first, the two widths add up to the last
    // argument, 400. In the second, the path column grows to 420 because the widest path needs
    // more than the remaining 310.
    EXPECT_EQ(ToolColumnWidths(50, 400, 400), std::make_pair(90, 420));
}

TEST(OptionsModelsTest, AdvancedSlidersAndLabels) {
    const struct {
        int delay;
        const char* delayLabel;
        int timeout;
        const char* timeoutLabel;
    } cases[] = {
        {15, "1.5 secs delay per page", 75, "1:15 min:sec"},
        {0, "0.0 secs delay per page", 10, "0:10 min:sec"},
        {100, "10.0 secs delay per page", 3600, "60:00 min:sec"},
    };
    for (const auto& c : cases) {
        // A fresh prefs for each case keeps one case's Apply out of the next.
        CPrefs prefs{"options-test"};
        RobotsPageModel model = RobotsPageModel::Load(prefs);
        model.delaySlider = c.delay;
        model.timeoutSlider = c.timeout;
        EXPECT_EQ(RobotsPageModel::DelayLabel(c.delay), c.delayLabel);
        EXPECT_EQ(RobotsPageModel::TimeoutLabel(c.timeout), c.timeoutLabel);
        model.Apply(prefs);
        EXPECT_EQ(prefs.PageDelay, c.delay * 100);
        EXPECT_EQ(prefs.PageTimeout, c.timeout * 1000);
        EXPECT_EQ(RobotsPageModel::Load(prefs).delaySlider, c.delay);
        EXPECT_EQ(RobotsPageModel::Load(prefs).timeoutSlider, c.timeout);
    }
}

// Validate returns a false value when the page may be applied and a true one otherwise, hence the
// negation. The depth text must be a whole number from 1 to 12, with surrounding spaces allowed.
// When entireSite is checked, the text is not looked at.
TEST(OptionsModelsTest, AdvancedDepth) {
    const struct {
        bool entire;
        const char* text;
        bool valid;
        int stored;
    } cases[] = {
        {true, "0", true, RobotsPageModel::kEntireSite}, // the box is not read
        {false, "1", true, 1},
        {false, " 12 ", true, 12},
        {false, "0", false, 0},
        {false, "13", false, 0},
        {false, "", false, 0},
        {false, "4x", false, 0},
    };
    for (const auto& c : cases) {
        CPrefs prefs{"options-test"};
        prefs.CrawlDepth = 5;
        RobotsPageModel model = RobotsPageModel::Load(prefs);
        EXPECT_FALSE(model.entireSite);
        EXPECT_EQ(model.depthText, "5");
        model.entireSite = c.entire;
        model.depthText = c.text;
        EXPECT_EQ(!model.Validate(), c.valid) << c.text;
        // A depth that fails validation is never applied, just as the sheet stays open on it.
        if (!c.valid)
            continue;
        model.Apply(prefs);
        EXPECT_EQ(prefs.CrawlDepth, c.stored);
    }
    // A stored kEntireSite loads with the box checked and the depth text set to "3", not to the
    // stored value.
    CPrefs prefs{"options-test"};
    prefs.CrawlDepth = RobotsPageModel::kEntireSite;
    const RobotsPageModel reopened = RobotsPageModel::Load(prefs);
    EXPECT_TRUE(reopened.entireSite);
    EXPECT_EQ(reopened.depthText, "3");
}

// Load shows the stored agent only when it is 0 or 1, and -1 (no radio checked) otherwise. Apply
// leaves the agent alone when no radio is chosen. It returns true, which is the warning, only when
// the stored agent changes.
TEST(OptionsModelsTest, OnlyAChosenUserAgentIsStoredAndAChangeWarns) {
    const struct {
        int stored;
        int shown;
        int chosen;
        bool warns;
        int after;
    } cases[] = {
        {0, 0, 0, false, 0},
        {0, 0, 1, true, 1},
        {1, 1, 0, true, 0},
        // An agent neither radio names shows none, and OK keeps it.
        {2, -1, -1, false, 2},
        {2, -1, 1, true, 1},
    };
    for (const auto& c : cases) {
        CPrefs prefs{"options-test"};
        prefs.UserAgent = c.stored;
        RobotsPageModel model = RobotsPageModel::Load(prefs);
        EXPECT_EQ(model.userAgent, c.shown);
        model.userAgent = c.chosen;
        EXPECT_EQ(model.Apply(prefs), c.warns) << c.stored << " " << c.chosen;
        EXPECT_EQ(prefs.UserAgent, c.after);
    }
}

} // namespace
