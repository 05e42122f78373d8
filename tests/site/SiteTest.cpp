#include "support/ModelWorld.h"

#include <gtest/gtest.h>

namespace {

TEST(Site, HomeLinksToOnePage) {
    ModelWorld world;
    CPage* home = world.Start("http://www.example.com/");
    const CSite& site = *world.web.GetMainSite();
    EXPECT_FALSE(site.HomeLinksToOnePage()); // no links at all
    world.Link(home, "a.htm");
    world.Link(home, "a.htm#top");
    EXPECT_TRUE(site.HomeLinksToOnePage());
    world.Link(home, "b.htm");
    EXPECT_FALSE(site.HomeLinksToOnePage());

    ModelWorld outward;
    CPage* start = outward.Start("http://www.example.com/");
    outward.Link(start, "http://other.example.org/");
    // Links that lead to no page do not make "one page".
    EXPECT_FALSE(outward.web.GetMainSite()->HomeLinksToOnePage());
}

TEST(Site, RobotsRulesAndTheBlockedMark) {
    ModelWorld world;
    world.Start("http://www.example.com/");
    CSite& site = *world.web.GetMainSite();
    site.AddRobotsRule(
        std::make_unique<CLink>(kLinkPattern, "http://www.example.com/tmp*", nullptr));
    const CLink tmp(kLinkAnchor, "http://www.example.com/tmp/x", nullptr);
    const CLink tmpSecure(kLinkAnchor, "https://www.example.com/tmp/x", nullptr);
    const CLink open(kLinkAnchor, "http://www.example.com/open", nullptr);
    EXPECT_TRUE(site.IsExcluded(tmp));
    EXPECT_TRUE(site.IsExcluded(tmpSecure)); // one site, one set of rules
    EXPECT_FALSE(site.IsExcluded(open));
    site.SetBlocked(true);
    EXPECT_TRUE(site.IsExcluded(open));
}

// The id index finds what a scan in page order would: pages added after a
// look-up, pages numbered again, and the first of two pages sharing an id
// (as a damaged site file can have them).
TEST(Site, PagesById) {
    ModelWorld world;
    CPage* home = world.Start("http://www.example.com/");
    CPage* a = world.Link(home, "a.htm");
    const CSite& site = *world.web.GetMainSite();
    EXPECT_EQ(site.FindPageById(a->GetPageId()), a);
    EXPECT_EQ(site.FindPageById(99), nullptr);
    EXPECT_EQ(site.GetHomePage(), home);
    CPage* b = world.Link(home, "b.htm");
    EXPECT_EQ(site.GetPages().size(), 3u);
    EXPECT_EQ(site.FindPageById(b->GetPageId()), b);

    const int aId = a->GetPageId();
    a->SetPageId(99);
    EXPECT_EQ(site.FindPageById(99), a);
    EXPECT_EQ(site.FindPageById(aId), nullptr);
    b->SetPageId(99);
    EXPECT_EQ(site.FindPageById(99), a);
    a->SetPageId(aId);
    EXPECT_EQ(site.FindPageById(99), b);
    EXPECT_EQ(site.FindPageById(aId), a);
    EXPECT_EQ(site.FindPageById(home->GetPageId()), home);
}

} // namespace
