/*
 * Builds small link graphs in a ModelWorld and checks how a CPage mirrors its link: depth, own and
 * alternate links, flags and status. Further tests cover which links AddLink refuses and what a
 * recheck keeps and marks. They also check that RemoveLink undoes in-links, out-links and tree
 * placement together. The rest cover link counts, status texts with their derived titles, relative
 * paths from the start folder, redirects off the site and small type and flag queries.
 */
#include "site/model/ModelInvariants.h"
#include "site/model/TreePageStruct.h"
#include "site/model/TreeWebStruct.h"
#include "support/ModelWorld.h"

#include <gtest/gtest.h>

namespace {

class PageTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = world.Start("http://www.example.com/");
        ASSERT_TRUE(home);
    }
    ModelWorld world;
    CPage* home = nullptr;
};

TEST_F(PageTest, APageIsACopyOfItsLink) {
    CPage* a = world.Link(home, "a.htm");
    CPage* frame = world.Link(a, "f.htm", kLinkFrame);
    CPage* b = world.Link(a, "b.htm");
    ASSERT_TRUE(a && frame && b);
    // Each anchor link adds one level: home 1, a 2, b 3. A frame link does not add a level.
    EXPECT_EQ(home->GetDepth(), 1);
    EXPECT_EQ(a->GetDepth(), 2);
    EXPECT_EQ(frame->GetDepth(), 2); // a frame stays at its link's depth
    EXPECT_EQ(b->GetDepth(), 3);
    // The own link is a kLinkOwn copy of the link that led to the page. Its target is the page
    // itself and its source is the page holding the link, while the alternate link is of type
    // kLinkBase.
    EXPECT_EQ(a->GetOwnLink()->GetType(), kLinkOwn);
    EXPECT_EQ(frame->GetOwnLink()->GetType(), kLinkFrame);
    EXPECT_EQ(a->GetOwnLink()->GetTargetPage(), a);
    EXPECT_EQ(a->GetOwnLink()->GetSourcePage(), home);
    EXPECT_EQ(a->GetAltLink()->GetType(), kLinkBase);
    EXPECT_EQ(a->GetFlags(), kInitialPageFlags);
    EXPECT_EQ(a->GetStatus(), kStatusNotVisited);

    // A page built straight from a user-page link with an empty address is never crawled. It
    // starts with kStatusNotCollected and a fixed status text.
    const CLink userLink(kLinkUserPage, "", home);
    const CPage user(userLink, world.web.GetMainSite());
    EXPECT_EQ(user.GetStatus(), kStatusNotCollected);
    EXPECT_EQ(user.GetStoredStatusText().View(), "User created page");
    EXPECT_EQ(user.GetOwnLink()->GetType(), kLinkOwn);
    EXPECT_TRUE(user.GetUrl().empty());
}

TEST_F(PageTest, AddLinkDropsWhatTheCrawlMustNotFollow) {
    // Depth 12 is the deepest a found link may have.
    CPage* page = home;
    // The chain home, d1 … d11 brings the page to depth 12. A link found there still yields a page
    // at depth 13, but any link found on that page is refused.
    for (int depth = 1; depth < 12; ++depth)
        page = world.Link(page, "d" + std::to_string(depth) + ".htm");
    ASSERT_EQ(page->GetDepth(), 12);
    CPage* deepest = world.Link(page, "d12.htm");
    ASSERT_TRUE(deepest);
    EXPECT_EQ(deepest->GetDepth(), 13);
    const std::size_t before = deepest->GetOutLinks().size();
    // A refused link returns nullptr and leaves the page's out-link list as it was.
    EXPECT_EQ(world.Link(deepest, "d13.htm"), nullptr);
    EXPECT_EQ(deepest->GetOutLinks().size(), before);

    const std::size_t links = home->GetOutLinks().size();
    // A data: address is refused the same way.
    EXPECT_EQ(world.Link(home, "data:text/html,<p>x</p>"), nullptr);
    EXPECT_EQ(home->GetOutLinks().size(), links);

    // Setting the limit to the current link count makes the next new link exceed it.
    world.prefs.MaxLinkCount = world.web.GetLinkCount();
    EXPECT_EQ(world.Link(home, "more.htm"), nullptr);
    EXPECT_EQ(home->GetOutLinks().size(), links);
}

TEST_F(PageTest, ARecheckKeepsTheLinksItFindsAgain) {
    CPage* a = world.Link(home, "a.htm");
    world.Link(home, "b.htm");
    const CLink* oldA = home->GetOutLinks()[0].get();
    world.walk.SetTraverseKind(kKindRecheck);
    EXPECT_EQ(world.Link(home, "a.htm"), nullptr); // found again: the old link stays
    world.Link(home, "c.htm");                     // new: added and marked
    world.walk.SetTraverseKind(kKindNone);
    // The links are a, b and c, in that order. Only b, which was not seen during the recheck,
    // lacks kLinkFoundAgain. Keeping the old link for a means a still has exactly one in-link.
    ASSERT_EQ(home->GetOutLinks().size(), 3u);
    EXPECT_EQ(home->GetOutLinks()[0].get(), oldA);
    EXPECT_TRUE(home->GetOutLinks()[0]->HasFlag(kLinkFoundAgain));
    EXPECT_FALSE(home->GetOutLinks()[1]->HasFlag(kLinkFoundAgain)); // b: gone from the page
    EXPECT_TRUE(home->GetOutLinks()[2]->HasFlag(kLinkFoundAgain));
    EXPECT_EQ(a->GetInLinks().size(), 1u);
}

TEST_F(PageTest, LinksOfAPageNotFollowedCountForThePageThatLedThere) {
    // A page reached by a kLinkRuleParse link keeps no out-links of its own. Its links are added
    // to home instead, with the ruled page as their source.
    CPage* ruled = world.Link(home, "rule.htm", kLinkRuleParse);
    ASSERT_TRUE(ruled);
    const std::size_t homeLinks = home->GetOutLinks().size();
    world.Link(ruled, "x.htm");
    EXPECT_TRUE(ruled->GetOutLinks().empty());
    ASSERT_EQ(home->GetOutLinks().size(), homeLinks + 1);
    EXPECT_EQ(home->GetOutLinks().back()->GetSourcePage(), ruled);
}

TEST_F(PageTest, RemoveLinkUndoesEverythingTheLinkDid) {
    CPage* a = world.Link(home, "a.htm");
    // The tree structure is installed after the links exist, so it is built from them and places
    // a's node under home's.
    world.web.SetWebStruct(std::make_unique<CTreeWebStruct>(&world.web));
    ASSERT_EQ(a->GetNode()->GetParent(), home->GetNode());
    CLink* link = home->GetOutLinks()[0].get();
    // After removal, no trace of the link may remain: in-links, the own link's source, the
    // out-link, the tree node and the model invariants are all checked.
    home->RemoveLink(link);
    EXPECT_TRUE(a->GetInLinks().empty());
    EXPECT_EQ(a->GetOwnLink()->GetSourcePage(), nullptr);
    EXPECT_TRUE(home->GetOutLinks().empty());
    EXPECT_FALSE(a->GetNode()->IsInTree());
    EXPECT_EQ(home->GetNode()->GetFirstChild(), nullptr);
    EXPECT_TRUE(CheckModelInvariants(world.web).empty());
}

TEST_F(PageTest, LinkQueries) {
    CPage* a = world.Link(home, "a.htm");
    world.Link(home, "a.htm#x");
    world.Link(home, "http://other.example.org/");
    world.Link(home, "f.htm", kLinkFrame);
    // The frame link counts as same-site, giving 3 same-site links: a, a#x and f.htm.
    // FindEqualOutLink matches a.htm with a.htm#x, so the fragment is ignored when comparing.
    EXPECT_EQ(home->CountOutLinksWithLocality(kLocalitySameSite), 3);
    EXPECT_EQ(home->CountOutLinksWithLocality(kLocalityOtherSite), 1);
    EXPECT_EQ(home->CountFrameLinks(), 1);
    EXPECT_EQ(home->FindEqualOutLink(*home->GetOutLinks()[0]), home->GetOutLinks()[1].get());
    EXPECT_EQ(a->GetMinLinkDepth(), 1);
    // A default-built page has no links, and its minimum depth stays at INT_MAX.
    EXPECT_EQ(home->GetMinLinkDepth(), 0); // the start link
    EXPECT_EQ(CPage().GetMinLinkDepth(), INT_MAX);
}

TEST_F(PageTest, Status) {
    CPage* a = world.Link(home, "a.htm");
    const struct {
        int status;
        const char* before;
        const char* text;
        const char* title; // "" when the title stays empty
    } cases[] = {
        {200, "", "", ""},
        {301, "Moved", "Moved", ""},
        {404, "", "Not Found\nReferrer: http://www.example.com/", "Not Found"},
        {404, "Gone away", "Gone away\nReferrer: http://www.example.com/", "Gone away"},
        {415, "", "Unknown File Type", "Unknown File Type"},
        {900, "Stale", "Timed Out", "Timed Out"},
        {1000, "Stale", "Unvisited", "Unvisited"},
        {401, "", "Unauthorized", "Unauthorized"},
        {503, "", "Server Unavailable", "Server Unavailable"},
        {-1, "", "Cannot find server or DNS Error", "Cannot find server or DNS Error"},
    };
    // Each case builds a fresh page from a's own link so no earlier status leaks in. A 404 keeps
    // any text already held and adds a Referrer line with the linking page's address, and the
    // title takes only the first line. A 301 keeps its text but sets no title, while 900 and 1000
    // replace the old text.
    for (const auto& c : cases) {
        CPage page(*a->GetOwnLink(), world.web.GetMainSite());
        page.GetHeaders().statusText.Assign(c.before);
        page.SetStatus(c.status);
        EXPECT_EQ(page.GetStatus(), c.status);
        EXPECT_EQ(page.GetStoredStatusText().View(), c.text) << c.status;
        EXPECT_EQ(page.GetTitle().View(), c.title) << c.status;
        EXPECT_EQ(page.GetDisplayTitle().View(), c.title) << c.status;
    }
    // A missing start address was found on no page: no Referrer line.
    home->SetStatus(404);
    EXPECT_EQ(home->GetStoredStatusText().View(), "Not Found");

    // 1002 only for a page of the main site in mode 4 that answered.
    a->SetStatus(200);
    // In the default traverse mode the HTML error status is ignored, and the page keeps 200.
    a->SetStatus(kStatusHtmlError);
    EXPECT_EQ(a->GetStatus(), 200);
    world.web.SetTraverseMode(kModeAllSites);
    a->SetStatus(kStatusHtmlError);
    EXPECT_EQ(a->GetStatus(), kStatusHtmlError);
    EXPECT_EQ(a->GetStoredStatusText().View(), "HTML Error");
}

TEST_F(PageTest, EmptyTextsAreFilledAndOthersKept) {
    // FillEmptyTexts only fills texts that are empty. b keeps its title "Bee", but its empty
    // status text is still filled.
    CPage* a = world.Link(home, "a.htm");
    CPage* b = world.Link(home, "b.htm");
    b->SetTitle("Bee");
    a->FillEmptyTexts("Unvisited");
    b->FillEmptyTexts("Unvisited");
    EXPECT_EQ(a->GetTitle().View(), "Unvisited");
    EXPECT_EQ(a->GetDisplayTitle().View(), "Unvisited");
    EXPECT_EQ(a->GetStoredStatusText().View(), "Unvisited");
    EXPECT_EQ(b->GetTitle().View(), "Bee");
    EXPECT_EQ(b->GetStoredStatusText().View(), "Unvisited");
}

TEST(PageRelativePath, FromTheSitesFolder) {
    const struct {
        const char* start;
        const char* url;
        const char* relative;
    } cases[] = {
        {"http://site.example.com/a/index.htm", "http://site.example.com/a/x.htm", "x.htm"},
        {"http://site.example.com/a/index.htm", "http://site.example.com/a/b/x.htm", "b/x.htm"},
        {"http://site.example.com/a/index.htm", "http://site.example.com/x.htm", "../x.htm"},
        // "/a" is not the folder of "/ab/".
        {"http://site.example.com/a/index.htm", "http://site.example.com/ab/x.htm", "../ab/x.htm"},
        {"http://site.example.com/a/b/index.htm", "http://site.example.com/c/x.htm",
         "../../c/x.htm"},
        // The folder page itself has no relative path.
        {"http://site.example.com/a/index.htm", "http://site.example.com/a/", ""},
    };
    // Each case uses its own world, because the start address sets the folder that paths are taken
    // from. A page with no site or start gives an empty path.
    for (const auto& c : cases) {
        ModelWorld world;
        CPage* start = world.Start(c.start);
        CPage* page = world.Link(start, c.url);
        ASSERT_TRUE(page) << c.url;
        EXPECT_EQ(page->GetRelativePath(), c.relative) << c.url;
    }
    CPage orphan;
    EXPECT_EQ(orphan.GetRelativePath(), "");
}

TEST_F(PageTest, RedirectOffTheSite) {
    CPage* a = world.Link(home, "a.htm");
    // A redirect to another host becomes the own link's alias and the alternate link's address,
    // and it turns the locality to other-site.
    a->OnRedirect("http://elsewhere.example.org/a.htm");
    EXPECT_EQ(a->GetOwnLink()->GetAlias().View(), "http://elsewhere.example.org/a.htm");
    EXPECT_EQ(a->GetAltLink()->GetUrl().View(), "http://elsewhere.example.org/a.htm");
    EXPECT_EQ(a->GetOwnLink()->GetLocality(), kLocalityOtherSite);
    // Relative links on the page now resolve against where it came from.
    EXPECT_EQ(CLink(kLinkAnchor, "b.htm", a).GetUrl().View(), "http://elsewhere.example.org/b.htm");
    EXPECT_TRUE(CheckModelInvariants(world.web).empty());
}

TEST_F(PageTest, SmallQueries) {
    CPage* a = world.Link(home, "a.htm");
    a->GetHeaders().SetContentType("text/html; charset=utf-8");
    EXPECT_EQ(a->GetEffectiveMimeType().View(), "text/html");
    a->SetExpectedType("text/css");
    EXPECT_EQ(a->GetEffectiveMimeType().View(), "text/css");
    a->SetExpectedType("image/*");
    EXPECT_EQ(a->GetEffectiveMimeType().View(), "text/html");
    EXPECT_EQ(a->GetCharset().View(), "utf-8");

    // A name has to come before ".view.htm" or ".anno.htm" for the address to count as a view
    // page.
    EXPECT_TRUE(IsViewPageUrl("http://a/x.view.htm"));
    EXPECT_TRUE(IsViewPageUrl("x.anno.htm"));
    EXPECT_FALSE(IsViewPageUrl(".view.htm"));
    EXPECT_FALSE(IsViewPageUrl("http://a/x.htm"));

    // Links are collected only while the own link has kLinkExists and collecting has not been
    // switched off.
    a->GetOwnLink()->SetFlag(kLinkExists, false);
    EXPECT_FALSE(a->CollectsLinks());
    a->GetOwnLink()->SetFlag(kLinkExists, true);
    a->SetCollectLinks(false);
    EXPECT_FALSE(a->CollectsLinks());
    EXPECT_TRUE(home->CollectsLinks());
}

} // namespace
