/*
 * Exercises the map's page tree widget against a small hand-built main site. A recording host
 * collects message boxes instead of showing them, and a document's map hooks count regenerations.
 * The fixture creates pages through the web walker, gives them statuses and titles, then builds
 * the tree structure that FillTree reads. Tests cover the filled tree's labels and icons, and
 * hiding pages with the fading of their children. They also cover the enabled commands, renaming,
 * the delayed regeneration that waits for idle, find, drag and drop, and items added while a crawl
 * runs.
 */
#include "foundation/AppHost.h"
#include "foundation/Prefs.h"
#include "shell/DocumentMaps.h"
#include "shell/MainFrame.h"
#include "shell/MapDoc.h"
#include "shell/MapTreeView.h"
#include "site/crawl/WebWalk.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/TreePageStruct.h"
#include "site/model/TreeWebStruct.h"
#include "site/model/Web.h"
#include "support/RecordingAppHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Every member is a fixed answer or a no-op except Regenerate. Regenerate counts its calls and
// records the global state seen during the call, so a test can tell when, and under which state,
// the view asked for a new map.
class CountingMaps final : public IDocumentMaps {
public:
    bool HasCurrentMap() const override { return true; }
    bool PrepareMap(CrawlKind) override { return true; }
    void MakePreparedMap() override {}
    void DiscardPreparedMap() override {}
    void Regenerate() override {
        ++regenerations;
        stateDuring = g_appState;
    }
    void ShowInBrowser(int) override {}
    void Open(const std::string&) override {}
    void Save(const std::string&) override {}
    std::string GetMapPagePath() const override { return {}; }
    std::string GetSiteFilePath() const override { return {}; }

    int regenerations = 0;
    int stateDuring = 0;
};

// Runs the event loop until done() or a generous time-out.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    // The short sleep keeps the loop from spinning. The final call reports whether the condition
    // held, not merely that time ran out.
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    return done();
}

// The condition never holds, so this runs the event loop for the full time, letting due timers
// fire.
void PumpFor(int ms) {
    PumpUntil([] { return false; }, ms);
}

// A main site x.test: home, a (with b below it) and c; c was never fetched.
class MapTreeViewTest : public testing::Test {
protected:
    // The tree structure is installed and built only after every link, status and title is set, so
    // FillTree sees them all.
    MapTreeViewTest() {
        prefs.SetWriteBack(false);
        g_appState = kAppIdle;
        web.SetTraverseMode(kModeMainSite);
        web.BuildBlockedList();
        CLink* start =
            web.AdoptStartLink(std::make_unique<CLink>(kLinkAnchor, "http://x.test/", nullptr));
        // home is the start link's target; a and c hang from home and b from a.
        home = walk.AddLinkTarget(start);
        a = Link(home, "http://x.test/a.htm");
        c = Link(home, "http://x.test/c.htm");
        b = Link(a, "http://x.test/dir/b.htm");
        home->SetStatus(200);
        a->SetStatus(200);
        b->SetStatus(404);
        // c is marked never fetched and gets no title, so its label is the link's full address.
        c->SetStatus(kStatusNotCollected);
        home->SetTitle("Home");
        a->SetTitle("Apples");
        b->SetTitle("Bananas");
        web.SetWebStruct(std::make_unique<CTreeWebStruct>(&web));
        web.BuildTree();
    }
    ~MapTreeViewTest() override {
        g_appState = kAppIdle;
        // Resetting the state and clearing the pages keeps a busy state or pages from reaching the
        // next test.
        web.Clear();
    }

    CPage* Link(CPage* from, const std::string& href) {
        return walk.AddLink(*from, std::make_unique<CLink>(kLinkAnchor, href, from));
    }
    // Linear search over every item for the one bound to the page; nullptr if the page has no
    // item.
    QTreeWidgetItem* ItemOf(const CPage* page) {
        for (QTreeWidgetItemIterator it(&view); *it; ++it)
            if (CMapTreeView::PageOf(*it) == page)
                return *it;
        return nullptr;
    }

    // Declaration order matters: web precedes walk and the installs, and maps precedes doc, which
    // precedes view. Each is built before whatever takes it, and view is destroyed first.
    RecordingAppHost host;
    CPrefs prefs;
    CGlobalInstall<CPrefs> installPrefs{g_thePrefs, prefs};
    CWeb web;
    CWebWalk walk{web, nullptr};
    CGlobalInstall<CWeb> installWeb{g_theWeb, web};
    CPage* home = nullptr;
    CPage* a = nullptr;
    CPage* b = nullptr;
    CPage* c = nullptr;
    CountingMaps maps;
    CMapDoc doc{maps, nullptr};
    CMapTreeView view{doc};
};

TEST_F(MapTreeViewTest, AFillShowsTheMainSitesPageTree) {
    view.FillTree(true);
    EXPECT_TRUE(view.isEnabled());
    QTreeWidgetItem* root = view.RootItem();
    ASSERT_NE(root, nullptr);
    // With no title set, the root reads Untitled and carries the root icon.
    EXPECT_EQ(root->text(0), "Untitled");
    EXPECT_EQ(CMapTreeView::GetImage(root), CMapTreeView::kImageRoot);
    ASSERT_EQ(root->childCount(), 1);
    QTreeWidgetItem* homeItem = root->child(0);
    EXPECT_EQ(CMapTreeView::PageOf(homeItem), home);
    // The home page has no box: it is always on the map.
    EXPECT_FALSE(homeItem->data(0, Qt::CheckStateRole).isValid());

    // Labels differ by case: home shows its full address and fetched children their address
    // relative to the site. b's 404 gives the other-status icon, and the never-fetched c shows its
    // full address with its own icon.
    const struct {
        CPage** page;
        const char* text;
        int image;
    } rows[] = {
        {&home, "http://x.test/", CMapTreeView::kImageOk},
        {&a, "a.htm", CMapTreeView::kImageOk},
        {&b, "dir/b.htm", CMapTreeView::kImageOther},
        {&c, "http://x.test/c.htm", CMapTreeView::kImageNotFetched},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        QTreeWidgetItem* item = ItemOf(*row.page);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(0).toStdString(), row.text);
        EXPECT_EQ(CMapTreeView::GetImage(item), row.image);
    }
    EXPECT_EQ(ItemOf(b)->parent(), ItemOf(a));
    EXPECT_EQ(CMapTreeView::GetShownState(ItemOf(a)), CMapTreeView::kShown);

    // A fill with false disables the view and leaves a single placeholder item with no page behind
    // it.
    view.FillTree(false);
    EXPECT_FALSE(view.isEnabled());
    ASSERT_EQ(view.RootItem()->childCount(), 1);
    EXPECT_EQ(view.RootItem()->child(0)->text(0), "Not visited yet.");
    EXPECT_EQ(CMapTreeView::PageOf(view.RootItem()->child(0)), nullptr);
}

// In these rows modes 0 and 1 give the display title and mode 2 the address. MakeDisplayTitle runs
// first so the title is current.
TEST_F(MapTreeViewTest, TheItemTextFollowsTheSetting) {
    const struct {
        int mode;
        CPage** page;
        const char* text;
    } rows[] = {
        {0, &a, "Apples"},
        {1, &b, "Bananas"},
        {2, &b, "dir/b.htm"},
        // A page never fetched is known by its link's address.
        {2, &c, "http://x.test/c.htm"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        (*row.page)->MakeDisplayTitle();
        EXPECT_EQ(CMapTreeView::GetTreeItemText(**row.page, row.mode), row.text);
    }
}

TEST_F(MapTreeViewTest, HidingAPageFadesItsChildrenAndShowingItAgainRestoresThem) {
    view.FillTree(true);
    QTreeWidgetItem* aItem = ItemOf(a);
    QTreeWidgetItem* bItem = ItemOf(b);
    // Only a's own flag changes. b keeps its flag but is drawn cut and reported as shown under a
    // hidden parent, and a refill computes the same.
    view.ToggleShown(aItem);
    EXPECT_FALSE(a->IsShownOnMap());
    EXPECT_EQ(CMapTreeView::GetShownState(aItem), CMapTreeView::kHidden);
    EXPECT_EQ(CMapTreeView::GetShownState(bItem), CMapTreeView::kShownUnderHidden);
    EXPECT_TRUE(CMapTreeView::IsCut(bItem));
    EXPECT_TRUE(b->IsShownOnMap()); // the child's own flag is left alone

    // A refill shows the same.
    view.FillTree(true);
    EXPECT_EQ(CMapTreeView::GetShownState(ItemOf(b)), CMapTreeView::kShownUnderHidden);

    view.ToggleShown(ItemOf(a));
    EXPECT_TRUE(a->IsShownOnMap());
    EXPECT_EQ(CMapTreeView::GetShownState(ItemOf(b)), CMapTreeView::kShown);
    EXPECT_FALSE(CMapTreeView::IsCut(ItemOf(b)));

    // Unlike hiding the parent, ShowChildren with false changes the children's own flags.
    view.ShowChildren(ItemOf(a), false);
    EXPECT_FALSE(b->IsShownOnMap());
    EXPECT_EQ(CMapTreeView::GetShownState(ItemOf(b)), CMapTreeView::kHidden);

    view.SetChanged(ItemOf(c), true);
    EXPECT_TRUE(c->HasFlag(kPageChanged));
    EXPECT_EQ(CMapTreeView::GetImage(ItemOf(c)), CMapTreeView::kImageChanged);
    // Clearing the changed flag gives c the added icon, not the never-fetched icon it had before.
    view.SetChanged(ItemOf(c), false);
    EXPECT_EQ(CMapTreeView::GetImage(ItemOf(c)), CMapTreeView::kImageAdded);
}

// The home page is always on the map, so show-on-map is refused for it while rename is allowed.
// The root allows open but not rename.
TEST_F(MapTreeViewTest, ShowOnMapFollowsTheDepthAndTheState) {
    view.FillTree(true);
    view.setCurrentItem(ItemOf(home));
    EXPECT_FALSE(view.IsCommandEnabled(ID_PAGE_SHOW_ON_MAP));
    EXPECT_TRUE(view.IsCommandEnabled(ID_PAGE_RENAME));
    view.setCurrentItem(ItemOf(a));
    EXPECT_TRUE(view.IsCommandEnabled(ID_PAGE_SHOW_ON_MAP));
    EXPECT_TRUE(view.IsCommandChecked(ID_PAGE_SHOW_ON_MAP));
    EXPECT_TRUE(view.IsCommandChecked(ID_PAGE_SHOW_CHILDREN));
    // During a crawl both commands turn off, and ToggleShown checks the state itself: a was shown
    // and is still shown after the toggle.
    g_appState = kAppCrawling;
    EXPECT_FALSE(view.IsCommandEnabled(ID_PAGE_SHOW_ON_MAP));
    EXPECT_FALSE(view.IsCommandEnabled(ID_PAGE_RENAME));
    view.ToggleShown(ItemOf(a)); // a key can come before the menus are refreshed
    EXPECT_TRUE(a->IsShownOnMap());
    g_appState = kAppIdle;
    view.setCurrentItem(view.RootItem());
    EXPECT_FALSE(view.IsCommandEnabled(ID_PAGE_RENAME));
    EXPECT_TRUE(view.IsCommandEnabled(ID_PAGE_OPEN));
}

// 254 letters followed by 46 characters of two UTF-16 units each. The cut must fall on a whole
// character, so the title ends on a letter and one full such character.
TEST_F(MapTreeViewTest, ARenameSetsTheDisplayTitleCutOnACharacterAndKeepsTheLabel) {
    view.FillTree(true);
    QTreeWidgetItem* item = ItemOf(a);
    const QString label = item->text(0);
    // 254 letters, then characters of two UTF-16 units: the cut may not
    // split one.
    QString text(254, QChar('x'));
    for (int i = 0; i < 46; ++i)
        text += QString::fromUtf8("\xF0\x9F\x98\x80");
    view.SetAutomaticRefresh(false);
    view.ApplyLabel(item, text);
    const QString title = QString::fromUtf8(std::string(a->GetDisplayTitle().View()));
    // The length is counted in code points with toUcs4. The item's own text is untouched, and with
    // automatic refresh off the regeneration is only marked pending.
    EXPECT_EQ(title.toUcs4().size(), CMapTreeView::kMaxLabelLength);
    EXPECT_TRUE(title.endsWith(QString::fromUtf8("x\xF0\x9F\x98\x80")));
    EXPECT_EQ(item->text(0), label);
    EXPECT_TRUE(view.IsRegeneratePending());
}

TEST_F(MapTreeViewTest, ARegenerationWaitsForTheIdleState) {
    view.FillTree(true);
    // An edit, then a save begins before the delay is over.
    view.SetShown(ItemOf(c), false);
    view.ScheduleRegenerate();
    g_appState = kAppBusy;
    PumpFor(2 * CMapTreeView::kRegenerateDelayMs);
    EXPECT_EQ(maps.regenerations, 0);
    g_appState = kAppIdle;
    EXPECT_TRUE(PumpUntil([&] { return maps.regenerations == 1; }));
    // The regeneration waited past twice the delay while busy and ran once idle. The view sets the
    // state to busy for the call and back to idle afterwards.
    EXPECT_EQ(maps.stateDuring, kAppBusy);
    EXPECT_EQ(g_appState, kAppIdle);

    // Manual mode: nothing until Refresh asks.
    view.SetAutomaticRefresh(false);
    view.ScheduleRegenerate();
    PumpFor(2 * CMapTreeView::kRegenerateDelayMs);
    EXPECT_EQ(maps.regenerations, 1);
    EXPECT_TRUE(view.IsRegeneratePending());
    view.RegenerateMap();
    EXPECT_EQ(maps.regenerations, 2);
    EXPECT_FALSE(view.IsRegeneratePending());

    // A crawl empties the tree: what was pending is dropped with the pages.
    view.SetAutomaticRefresh(true);
    view.ScheduleRegenerate();
    view.FillTree(false);
    PumpFor(2 * CMapTreeView::kRegenerateDelayMs);
    EXPECT_EQ(maps.regenerations, 2);
}

TEST_F(MapTreeViewTest, FindPageStepsWithoutWrapping) {
    view.FillTree(true);
    // Display order: root, home, a, b, c.
    const struct {
        const char* name;
        CPage** from;
        const char* text;
        bool forward;
        CPage** found;
    } rows[] = {
        {"forward to the last", &b, "c.htm", true, &c},
        {"by title, any case", &home, "BANANAS", true, &b},
        {"no wrap forward", &c, "x.test", true, nullptr},
        {"backward", &c, "apples", false, &a},
        {"backward from the first page", &home, "x.test", false, nullptr},
    };
    // The search starts past the current item in the given direction and matches address or title
    // ignoring case. It returns nullptr at either end instead of wrapping. From c forward, c
    // itself is skipped, and from home backward only the root is left, which has no page. A hit
    // becomes the current item.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        view.setCurrentItem(ItemOf(*row.from));
        CPage* found = view.FindPage(row.text, row.forward);
        EXPECT_EQ(found, row.found ? *row.found : nullptr);
        if (found) {
            EXPECT_EQ(view.currentItem(), ItemOf(found));
        }
    }
}

// A drop on a label means into it and a drop above or below means after it. The home page takes
// only drops into it, whatever the position, and the root and the empty viewport take none.
TEST_F(MapTreeViewTest, ADropMeansIntoOrAfterByWhereItLands) {
    view.FillTree(true);
    const struct {
        const char* name;
        QTreeWidgetItem* target;
        CMapTreeView::DropIndicatorPosition position;
        CMapTreeView::DropKind kind;
    } rows[] = {
        {"on a label", ItemOf(a), CMapTreeView::OnItem, CMapTreeView::kDropInto},
        {"above", ItemOf(a), CMapTreeView::AboveItem, CMapTreeView::kDropAfter},
        {"below", ItemOf(c), CMapTreeView::BelowItem, CMapTreeView::kDropAfter},
        {"the home page", ItemOf(home), CMapTreeView::BelowItem, CMapTreeView::kDropInto},
        {"the root", view.RootItem(), CMapTreeView::OnItem, CMapTreeView::kDropNone},
        {"nowhere", ItemOf(a), CMapTreeView::OnViewport, CMapTreeView::kDropNone},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(view.GetDropKind(row.target, row.position), row.kind);
    }
}

TEST_F(MapTreeViewTest, AMovedPageTakesItsSubtreeAndCannotGoBelowItself) {
    view.FillTree(true);
    view.ToggleShown(ItemOf(a)); // b is faded under the hidden a
    ASSERT_TRUE(CMapTreeView::IsCut(ItemOf(b)));

    // b after c: out from under a, so no longer faded.
    ASSERT_TRUE(view.DropItem(ItemOf(b), ItemOf(c), CMapTreeView::kDropAfter));
    EXPECT_EQ(b->GetNode()->GetParent(), home->GetNode());
    EXPECT_EQ(c->GetNode()->GetNext(), b->GetNode());
    EXPECT_EQ(ItemOf(b)->parent(), ItemOf(home));
    // Home's children are now a, c and b, so b sits at index 2. Out from under the hidden a, it is
    // no longer cut, and the move marks the document modified.
    EXPECT_EQ(ItemOf(home)->indexOfChild(ItemOf(b)), 2);
    EXPECT_FALSE(CMapTreeView::IsCut(ItemOf(b)));
    EXPECT_EQ(CMapTreeView::GetShownState(ItemOf(b)), CMapTreeView::kShown);
    EXPECT_TRUE(doc.IsModified());

    // a into b, then b into a: the second would hang a below itself.
    ASSERT_TRUE(view.DropItem(ItemOf(a), ItemOf(b), CMapTreeView::kDropInto));
    EXPECT_EQ(a->GetNode()->GetParent(), b->GetNode());
    EXPECT_EQ(b->GetNode()->GetFirstChild(), a->GetNode());
    EXPECT_TRUE(host.Boxes().empty());
    // a now sits under b, so putting b into a or after a would hang b below itself. Both are
    // refused, and each refusal shows one message box, which makes two. The tree stays as it was.
    EXPECT_FALSE(view.DropItem(ItemOf(b), ItemOf(a), CMapTreeView::kDropInto));
    EXPECT_FALSE(view.DropItem(ItemOf(b), ItemOf(a), CMapTreeView::kDropAfter));
    ASSERT_EQ(host.Boxes().size(), 2u);
    EXPECT_NE(host.Boxes()[0].text.find("page"), std::string::npos) << host.Boxes()[0].text;
    EXPECT_EQ(a->GetNode()->GetParent(), b->GetNode());
    EXPECT_EQ(ItemOf(a)->parent(), ItemOf(b));
    // The home page stays where it is.
    EXPECT_FALSE(view.DropItem(ItemOf(home), ItemOf(c), CMapTreeView::kDropAfter));
}

// A false fill leaves only the placeholder under the root. Each known page id then appends an item
// after it with the added icon, and an unknown id adds nothing. A full refill puts back the real
// tree, where home has two children.
TEST_F(MapTreeViewTest, TheCrawlAppendsPagesUnderTheRoot) {
    CMainFrame frame(doc, {}, true);
    CMapTreeView* tree = frame.GetTreeView();
    ASSERT_NE(tree, nullptr);
    frame.FillTree(false);
    frame.AddPageItem(a->GetPageId());
    frame.AddPageItem(b->GetPageId());
    frame.AddPageItem(987654); // no such page
    QTreeWidgetItem* root = tree->RootItem();
    ASSERT_EQ(root->childCount(), 3);
    EXPECT_EQ(CMapTreeView::PageOf(root->child(1)), a);
    EXPECT_EQ(CMapTreeView::PageOf(root->child(2)), b);
    EXPECT_EQ(CMapTreeView::GetImage(root->child(2)), CMapTreeView::kImageAdded);
    frame.FillTree(true);
    EXPECT_EQ(tree->RootItem()->child(0)->childCount(), 2);
}

} // namespace
