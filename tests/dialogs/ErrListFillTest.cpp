// The problem list's contents, filled from a small web without a widget.
#include "dialogs/ErrListFill.h"

#include "foundation/Prefs.h"
#include "site/model/TreeWebStruct.h"
#include "support/ModelWorld.h"

#include <gtest/gtest.h>

namespace {

// The trailing slash lets names be appended directly to form page addresses.
constexpr const char* kSite = "http://x.test/";

class ErrListFillTest : public ::testing::Test {
protected:
    // Each test starts from the home page that world.Start creates for kSite.
    void SetUp() override { home = world.Start(kSite); }

    // The new page is linked from home, so home is the referrer every problem row lists first.
    CPage* Add(const std::string& name, int status, const std::string& text) {
        CPage* page = world.Link(home, kSite + name);
        page->GetHeaders().status = status;
        page->GetHeaders().statusText.Assign(text);
        return page;
    }
    // Only pages in the built tree reach FillSiteProblems, so pages added after this call are left
    // out.
    void BuildTree() {
        world.web.SetWebStruct(std::make_unique<CTreeWebStruct>(&world.web));
        world.web.BuildTree();
    }
    static std::vector<std::string> Texts(const std::vector<ErrListItem>& items) {
        std::vector<std::string> texts;
        for (const ErrListItem& item : items)
            texts.push_back(item.text);
        return texts;
    }

    ModelWorld world;
    CPage* home = nullptr;
};

// Each row traces one status. 301 stored as "Moved Permanently" is reported as 200 "OK". 304 keeps
// its own number and text. 404 with no stored text falls back to "Not Found", and 999, which has
// no table text, falls back to its number.
TEST_F(ErrListFillTest, StatusTestsReadRedirectsAsOkButNotNotModified) {
    const struct {
        int status;
        const char* stored;
        bool ok;
        int reported;
        const char* text;
    } cases[] = {
        {200, "", true, 200, "OK"},
        {301, "Moved Permanently", true, 200, "OK"},
        {303, "", true, 200, "OK"},
        {304, "Not Modified", true, 304, "Not Modified"},
        {305, "Use Proxy", true, 200, "OK"},
        {399, "", true, 200, "OK"},
        {400, "Bad Request", false, 400, "Bad Request"},
        {404, "Gone", false, 404, "Gone"},
        {600, "Odd", false, 600, "Odd"},
        {999, "", false, 999, "999"},       // no text to fall back on
        {404, "", false, 404, "Not Found"}, // the table's short text
        {kStatusNotVisited, "Unvisited", true, 1000, "Unvisited"},
        {1001, "", true, 1001, "1001"},
        {kStatusHtmlError, "HTML Error\nline 3", true, 1002, "HTML Error\nline 3"},
        {kStatusNotCollected, "User created page", true, 1003, "User created page"},
        {1004, "", false, 1004, "1004"},
    };
    for (const auto& c : cases) {
        // A fresh page for each case, sharing home's link and the main site, so no case sees an
        // earlier one's status.
        CPage page(*home->GetOwnLink(), world.web.GetMainSite());
        page.GetHeaders().status = c.status;
        page.GetHeaders().statusText.Assign(c.stored);
        EXPECT_EQ(page.IsStatusOk(), c.ok) << c.status;
        EXPECT_EQ(page.GetReportedStatus(), c.reported) << c.status;
        EXPECT_EQ(page.GetStatusText(), c.text) << c.status << " " << c.stored;
    }
}

// Pages are grouped by the first line of their status text, not by status. 404 "Not Found" and 404
// "File Not Found" both land under "Not Found". 602 "Odd" joins 600 "Odd", while 601 "Odder" gets
// a group of its own. Groups keep the order of their first page.
TEST_F(ErrListFillTest, FailedPagesAreGroupedUnderTheirStatusInStoredOrder) {
    home->GetHeaders().status = 200;
    CPage* a = Add("a.htm", 404, "Not Found\nReferrer: http://x.test/");
    CPage* b = Add("b.htm", 500, "Internal Server Error");
    CPage* c = Add("c.htm", 404, "File Not Found");
    Add("d.htm", 301, "Moved");
    Add("e.htm", 304, "Not Modified");
    CPage* f = Add("f.htm", kStatusHtmlError, "HTML Error\nline 3: bad\nline 9: worse\n");
    CPage* g = Add("g.htm", 600, "Odd\nmore");
    Add("h.htm", kStatusNotCollected, "User created page");
    CPage* i = Add("i.htm", 601, "Odder");
    CPage* j = Add("j.htm", 602, "Odd");
    BuildTree();
    // Added after BuildTree, so its 404 must not appear in any group.
    Add("late.htm", 404, "Not Found"); // not in the page tree

    const std::vector<ErrListItem> groups = FillSiteProblems(world.web);
    EXPECT_EQ(Texts(groups), (std::vector<std::string>{"Not Found", "Internal Server Error",
                                                       "HTML Error", "Odd", "Odder"}));
    const struct {
        int icon;
        std::vector<CPage*> pages;
    } expected[] = {{6, {a, c}}, {4, {b}}, {3, {f}}, {4, {g, j}}, {4, {i}}};
    ASSERT_EQ(groups.size(), std::size(expected));
    for (std::size_t n = 0; n < groups.size(); ++n) {
        const ErrListItem& group = groups[n];
        EXPECT_TRUE(group.group);
        EXPECT_EQ(group.image, expected[n].icon) << group.text;
        EXPECT_EQ(group.page, nullptr);
        ASSERT_EQ(group.children.size(), expected[n].pages.size()) << group.text;
        for (std::size_t p = 0; p < group.children.size(); ++p) {
            const ErrListItem& item = group.children[p];
            EXPECT_EQ(item.page, expected[n].pages[p]);
            // A page row is labelled with the page's address.
            EXPECT_EQ(item.text, item.page->GetUrl().View());
            EXPECT_EQ(item.image, kErrImagePage);
            // The page that linked to it comes first beneath it.
            ASSERT_FALSE(item.children.empty());
            EXPECT_EQ(item.children[0].text, kSite);
            EXPECT_EQ(item.children[0].image, kErrImageReferrer);
            EXPECT_EQ(item.children[0].page, home);
        }
    }
    // Only a markup error lists the lines after its first.
    const ErrListItem& markup = groups[2].children[0];
    EXPECT_EQ(Texts(markup.children),
              (std::vector<std::string>{kSite, "line 3: bad", "line 9: worse"}));
    EXPECT_EQ(markup.children[1].image, kErrImageMarkupLine);
    EXPECT_EQ(markup.children[1].page, f);
    // A 600 status, unlike a markup error, lists only its referrer beneath it.
    EXPECT_EQ(groups[3].children[0].children.size(), 1u) << "600 keeps its second line to itself";
}

// 301 and 304 count as answered for the site list, so only the single no-problems row remains.
TEST_F(ErrListFillTest, ASiteWithoutFailuresSaysSo) {
    home->GetHeaders().status = 200;
    Add("a.htm", 301, "Moved");
    Add("b.htm", 304, "Not Modified");
    BuildTree();
    const std::vector<ErrListItem> items = FillSiteProblems(world.web);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "No problems were found.");
    EXPECT_EQ(items[0].image, kErrImageNoProblems);
    EXPECT_EQ(items[0].page, nullptr);
    EXPECT_TRUE(items[0].children.empty());
}

// FillPageProblems lists a 304 page, although FillSiteProblems leaves 304 out of the site list.
TEST_F(ErrListFillTest, OnePageIsListedUnlessItAnswered) {
    const struct {
        int status;
        const char* text;
        const char* label; // "" when no problem is shown
        int icon;
    } cases[] = {
        {200, "", "", 0},
        {301, "Moved", "", 0},
        {304, "Not Modified", "Not Modified", 5}, // the default row's icon
        {404, "Not Found\nReferrer: x", "Not Found", 6},
        {600, "Odd", "Odd", 5},
        {kStatusNotVisited, "Unvisited", "Unvisited", 9},
        {kStatusHtmlError, "HTML Error\nline 1", "HTML Error", 3},
    };
    for (const auto& c : cases) {
        CPage* page = Add("p" + std::to_string(c.status) + ".htm", c.status, c.text);
        const std::vector<ErrListItem> items = FillPageProblems(*page);
        ASSERT_EQ(items.size(), 1u) << c.status;
        // An empty label marks a case where only the no-problems row is expected.
        if (*c.label == 0) {
            EXPECT_EQ(items[0].text, "No problems were found.") << c.status;
            continue;
        }
        EXPECT_EQ(items[0].text, c.label);
        EXPECT_EQ(items[0].image, c.icon) << c.status;
        ASSERT_EQ(items[0].children.size(), 1u);
        EXPECT_EQ(items[0].children[0].page, page);
    }
}

// Statuses from 400 to 599 block opening and both tools. A tool also needs a non-empty path: entry
// 0 is the editor and entry 1 the source viewer.
TEST_F(ErrListFillTest, ToolsAndOpenAreOfferedOnlyWhereTheyCanWork) {
    CPage* page = Add("a.htm", 200, "");
    const struct {
        int status;
        const char* edit;
        const char* source;
        bool open, canEdit, canView;
    } cases[] = {
        {200, "/usr/bin/editor", "", true, true, false},
        {200, "", "/usr/bin/viewer", true, false, true},
        {399, "/e", "/v", true, true, true},
        {400, "/e", "/v", false, false, false},
        {599, "/e", "/v", false, false, false},
        {600, "/e", "/v", true, true, true},
        {kStatusNotVisited, "/e", "/v", true, true, true},
    };
    for (const auto& c : cases) {
        world.prefs.ToolPaths.SetEntries({c.edit, c.source});
        page->GetHeaders().status = c.status;
        EXPECT_EQ(CanOpenProblemPage(page), c.open) << c.status;
        EXPECT_EQ(CanRunToolOnProblemPage(page, 0), c.canEdit) << c.status << c.edit;
        EXPECT_EQ(CanRunToolOnProblemPage(page, 1), c.canView) << c.status << c.source;
    }
    // A null page is refused outright instead of being read.
    EXPECT_FALSE(CanOpenProblemPage(nullptr));
    EXPECT_FALSE(CanRunToolOnProblemPage(nullptr, 0));
}

} // namespace
