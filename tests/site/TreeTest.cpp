/*
 * Tests the page tree that CTreeWebStruct builds over the model, together with the bare tree
 * nodes. The fixture starts a world at its home page, and L adds a link and expects a page. Build
 * installs a fresh tree and checks the model invariants, while Parent and Children read where
 * pages were placed. The tests cover placement in breadth-first order from the home page, folder
 * parents, pages that place no children, nomap links, updates after SetWebStruct(nullptr), and
 * node insertion and unlinking. They also cover visible counts and branch finding.
 */
#include "site/model/LinkAddressIndex.h"
#include "site/model/ModelInvariants.h"
#include "site/model/TreePageStruct.h"
#include "site/model/TreeSiteStruct.h"
#include "site/model/TreeWebStruct.h"
#include "support/ModelWorld.h"

#include <gtest/gtest.h>

namespace {

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = world.Start("http://www.example.com/");
        ASSERT_TRUE(home);
    }
    // A null page means the world refused the link, for example because a limit was reached; the
    // href is printed with the failure.
    CPage* L(CPage* from, const std::string& href, int type = kLinkAnchor) {
        CPage* to = world.Link(from, href, type);
        EXPECT_TRUE(to) << href;
        return to;
    }
    // Setting a new web struct is a full build, and an empty result from CheckModelInvariants
    // means the check found no broken rule.
    void Build() {
        world.web.SetWebStruct(std::make_unique<CTreeWebStruct>(&world.web));
        EXPECT_TRUE(CheckModelInvariants(world.web).empty());
    }
    static CPage* Parent(const CPage* page) { return page->GetNode()->GetParentPage(); }
    // The result is the children's file names in sibling order, separated by spaces, for example
    // "a.htm b.htm".
    static std::string Children(const CPage* page) {
        std::string names;
        for (const CTreePageStruct* c = page->GetNode()->GetFirstChild(); c; c = c->GetNext())
            names += (names.empty() ? "" : " ") + c->GetPage()->GetOwnLink()->GetFileName();
        return names;
    }

    ModelWorld world;
    CPage* home = nullptr;
};

// a and b sit at depth one, so c is placed under a, which reaches it first in breadth-first order,
// even though b also links to c. b's link back to a does not move a.
TEST_F(TreeTest, BreadthFirstFromTheHomePage) {
    CPage* a = L(home, "a.htm");
    CPage* b = L(home, "b.htm");
    CPage* c = L(a, "c.htm");
    L(b, "c.htm");
    L(b, "a.htm"); // a is already placed under the home page
    Build();
    EXPECT_EQ(Parent(a), home);
    EXPECT_EQ(Parent(b), home);
    EXPECT_EQ(Parent(c), a);
    EXPECT_EQ(Children(home), "a.htm b.htm");
    EXPECT_TRUE(home->GetNode()->IsInTree());
    // The build's marks are gone again.
    world.web.ForEachPage([](CPage& p) { EXPECT_FALSE(p.HasFlag(kPageVisited)); });
}

// A folder page such as folder/ claims the pages inside its folder as its dir children. An address
// with a query is not claimed and stays where the links put it, and the home page is never a dir
// parent.
TEST_F(TreeTest, FolderPagesClaimTheirPages) {
    CPage* folder = L(home, "folder/");
    CPage* inside = L(home, "folder/page.htm");
    L(folder, "page.htm");
    CPage* query = L(home, "folder/list.php?id=1");
    L(folder, "list.php?id=1");
    Build();
    EXPECT_EQ(Parent(folder), home);
    EXPECT_EQ(Parent(inside), folder);
    EXPECT_EQ(inside->GetNode()->GetDirParent(), folder->GetNode());
    EXPECT_EQ(Parent(query), home); // an address with a query has no folder parent
    EXPECT_EQ(query->GetNode()->GetDirParent(), nullptr);
    EXPECT_EQ(folder->GetNode()->GetDirParent(), nullptr); // never the home page
}

// With kPagePlacesChildren cleared, map keeps only pages that no other page links to. shared goes
// under deeper, which links it too, while the hundred pages linked from home stay under home.
TEST_F(TreeTest, SiteMapPagesParentOnlyPagesNobodyElseLinks) {
    std::vector<CPage*> many;
    for (int i = 0; i < 100; ++i)
        many.push_back(L(home, "p" + std::to_string(i) + ".htm"));
    CPage* map = L(home, "sitemap.htm");
    CPage* deeper = L(home, "deeper.htm");
    map->SetFlag(kPagePlacesChildren, false); // as collection marks a site map
    CPage* onlyFromMap = L(map, "only.htm");
    CPage* shared = L(map, "shared.htm");
    L(deeper, "shared.htm");
    Build();
    for (CPage* p : many)
        EXPECT_EQ(Parent(p), home);
    EXPECT_EQ(Parent(onlyFromMap), map);
    EXPECT_EQ(Parent(shared), deeper);
}

// orphan is linked only from pages that place nothing, so no link places it and it hangs under b,
// the source of its own link. The page behind a kLinkNoMap link stays out of the tree.
TEST_F(TreeTest, NomapLinksPlaceNothingAndOrphansHangUnderTheirFinder) {
    CPage* a = L(home, "a.htm");
    CPage* b = L(home, "b.htm");
    a->SetFlag(kPagePlacesChildren, false);
    b->SetFlag(kPagePlacesChildren, false);
    // Two in-links from pages that place nothing: placed by no link.
    CPage* orphan = L(b, "orphan.htm");
    L(a, "orphan.htm");
    auto nomap = std::make_unique<CLink>(kLinkAnchor, "hidden.htm", home);
    nomap->SetFlag(kLinkNoMap, true);
    CPage* hidden = world.walk.AddLink(*home, std::move(nomap));
    ASSERT_TRUE(hidden);
    Build();
    EXPECT_EQ(Parent(orphan), b); // the page its own link came from
    EXPECT_FALSE(hidden->GetNode()->IsInTree());
}

// Passing nullptr after a build keeps the tree placements as they are: c stays under a although
// home now links it too. The new page d is placed under c.
TEST_F(TreeTest, ARecheckPlacesOnlyNewPages) {
    CPage* a = L(home, "a.htm");
    CPage* c = L(a, "c.htm");
    Build();
    ASSERT_EQ(Parent(c), a);
    L(home, "c.htm"); // now the home page links to it first
    CPage* d = L(c, "d.htm");
    world.web.SetWebStruct(nullptr);
    EXPECT_EQ(Parent(c), a);
    EXPECT_EQ(Parent(d), c);
    EXPECT_TRUE(CheckModelInvariants(world.web).empty());
}

// RemoveLinksTo takes an index of addresses, here only x's own link, and x leaves the tree still
// holding its child. When the child is later reached from elsewhere, x must not end up below its
// own child, since that would form a loop. The visit count stays within the page count, which a
// loop would exceed.
TEST_F(TreeTest, ADetachedNodeNeverMovesBelowItsOwnChildren) {
    CPage* x = L(home, "x.htm");
    CPage* child = L(x, "child.htm");
    L(child, "x.htm"); // the child links back up
    CPage* other = L(home, "other.htm");
    Build();
    ASSERT_EQ(Parent(child), x);
    // x leaves the tree with its child; the child stays its child.
    CLinkAddressIndex removed;
    removed.Add(*x->GetOwnLink());
    home->GetNode()->RemoveLinksTo(removed);
    EXPECT_FALSE(x->GetNode()->IsInTree());
    EXPECT_EQ(x->GetNode()->GetFirstChild(), child->GetNode());
    L(other, "child.htm"); // the child is now reached first, from elsewhere
    world.web.SetWebStruct(nullptr);
    EXPECT_FALSE(child->GetNode()->IsAncestorOf(x->GetNode()) &&
                 x->GetNode()->IsAncestorOf(child->GetNode()));
    EXPECT_TRUE(CheckModelInvariants(world.web).empty());
    int visits = 0;
    home->GetNode()->ForEach([&visits](CPage*) { ++visits; });
    EXPECT_LE(visits, world.web.CountPages());
}

// These are bare nodes over default pages with no model. A null "after" argument inserts a child
// first, and LastChild(root) inserts it last. The inserts give root the children 3, 1, 2 in that
// order, then 4 under 1 and 5 under 4, so the walk is pre-order: 0, 3, 1, 4, 5, 2.
// CountDescendants leaves out the root itself.
TEST(TreeNodes, InsertUnlinkAndWalks) {
    CPage pages[6];
    std::vector<std::unique_ptr<CTreePageStruct>> nodes;
    for (CPage& page : pages)
        nodes.push_back(std::make_unique<CTreePageStruct>(&page));
    CTreePageStruct* root = nodes[0].get();
    CTreePageStruct::InsertChild(nodes[1].get(), nullptr, root);
    CTreePageStruct::InsertChild(nodes[2].get(), LastChild(root), root);
    CTreePageStruct::InsertChild(nodes[3].get(), nullptr, root); // first
    EXPECT_EQ(root->GetFirstChild(), nodes[3].get());
    EXPECT_EQ(root->GetLastChild(), nodes[2].get());
    EXPECT_EQ(nodes[1]->GetPrevPage(), &pages[3]);
    EXPECT_EQ(nodes[1]->GetParentPage(), &pages[0]);
    CTreePageStruct::InsertChild(nodes[4].get(), nullptr, nodes[1].get());
    CTreePageStruct::InsertChild(nodes[5].get(), nullptr, nodes[4].get());
    EXPECT_EQ(root->CountDescendants(), 5);

    std::vector<CPage*> order;
    root->ForEach([&order](CPage* p) { order.push_back(p); });
    EXPECT_EQ(order, (std::vector<CPage*>{&pages[0], &pages[3], &pages[1], &pages[4], &pages[5],
                                          &pages[2]}));

    // Unlinking a first child makes the next sibling first and clears its back pointer.
    CTreePageStruct::Unlink(nodes[3].get()); // the first child
    EXPECT_EQ(root->GetFirstChild(), nodes[1].get());
    EXPECT_EQ(nodes[1]->GetPrev(), nullptr);
    EXPECT_FALSE(nodes[3]->IsInTree());
    EXPECT_EQ(root->CountDescendants(), 4);

    // Pages without their own link are not shown: visible counts pass only
    // through visible children.
    EXPECT_EQ(root->CountVisibleDescendants(), 0);
    EXPECT_EQ(root->GetFirstVisibleChild(), nullptr);

    // A node that dies leaves its neighbours and children sound.
    nodes[1].reset();
    EXPECT_EQ(root->GetFirstChild(), nodes[2].get());
    EXPECT_EQ(nodes[4]->GetParent(), nullptr);
    EXPECT_FALSE(nodes[4]->IsInTree());
    EXPECT_EQ(nodes[4]->GetFirstChild(), nodes[5].get());
}

TEST_F(TreeTest, VisibilityAndBranches) {
    CPage* a = L(home, "a.htm");
    CPage* b = L(a, "b.htm");
    CPage* c = L(b, "c.htm");
    CPage* d = L(b, "d.htm");
    CPage* hidden = L(c, "hidden.htm");
    Build();
    EXPECT_EQ(home->GetNode()->FindBranchNode(), b->GetNode()); // the first node with two children
    hidden->SetFlag(kPageShown, false);
    L(hidden, "under.htm");
    world.web.SetWebStruct(nullptr);
    EXPECT_EQ(home->GetNode()->CountDescendants(), 6);
    EXPECT_EQ(home->GetNode()->CountVisibleDescendants(), 4);
    EXPECT_EQ(c->GetNode()->GetFirstVisibleChild(), nullptr);
    EXPECT_EQ(c->GetNode()->GetNextVisibleSibling(), d->GetNode());
    d->SetFlag(kPageShown, false);
    EXPECT_EQ(b->GetNode()->FindBranchNode(), hidden->GetNode()); // down while one is visible
}

// A tree build gives each site its own site struct, including the other site, which holds no
// pages. A page made by the user with an empty URL gets a node at the next update, placed under
// the page it was added from.
TEST(TreeWeb, SiteStructsAndANewPage) {
    ModelWorld world;
    CPage* home = world.Start("http://www.example.com/");
    world.Link(home, "http://other.example.org/");
    world.web.SetWebStruct(std::make_unique<CTreeWebStruct>(&world.web));
    for (const auto& site : world.web.GetSites())
        ASSERT_TRUE(site->GetSiteStruct());
    EXPECT_EQ(world.web.GetWebStruct()->GetWeb(), &world.web);

    // A page the user makes gets a node and a place at the next build.
    auto user = std::make_unique<CLink>(kLinkUserPage, "", home);
    CPage* made = world.walk.AddLink(*home, std::move(user));
    ASSERT_TRUE(made);
    world.web.SetWebStruct(nullptr);
    ASSERT_TRUE(made->GetNode());
    EXPECT_EQ(made->GetNode()->GetParentPage(), home);
}

} // namespace
