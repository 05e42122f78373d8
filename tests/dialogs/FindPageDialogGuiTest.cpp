// Find Page over a small structure tree: what each search shows and when
// it warns.
#include "dialogs/FindPageDialog.h"
#include "foundation/AppHost.h"
#include "foundation/Prefs.h"
#include "shell/DocumentMaps.h"
#include "shell/MapDoc.h"
#include "shell/MapTreeView.h"
#include "site/crawl/WebWalk.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/TreeWebStruct.h"
#include "site/model/Web.h"
#include "support/RecordingAppHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Every map query succeeds or gives an empty path, so a CMapDoc can exist without real map files.
class NoMaps final : public IDocumentMaps {
public:
    bool HasCurrentMap() const override { return true; }
    bool PrepareMap(CrawlKind) override { return true; }
    void MakePreparedMap() override {}
    void DiscardPreparedMap() override {}
    void Regenerate() override {}
    void ShowInBrowser(int) override {}
    void Open(const std::string&) override {}
    void Save(const std::string&) override {}
    std::string GetMapPagePath() const override { return {}; }
    std::string GetSiteFilePath() const override { return {}; }
};

// x.test: home, "Apples" with "Bananas" below it, and a page titled with
// its own address.
class FindPageDialogTest : public testing::Test {
protected:
    // The tree is home with a and c below it, and b below a. In display order that is home,
    // Apples, Bananas, then c.
    FindPageDialogTest() {
        // The test's preference changes are not written back.
        prefs.SetWriteBack(false);
        web.SetTraverseMode(kModeMainSite);
        web.BuildBlockedList();
        CLink* start =
            web.AdoptStartLink(std::make_unique<CLink>(kLinkAnchor, "http://x.test/", nullptr));
        CPage* home = walk.AddLinkTarget(start);
        CPage* a = Link(home, "http://x.test/a.htm");
        CPage* c = Link(home, "http://x.test/c.htm");
        CPage* b = Link(a, "http://x.test/dir/b.htm");
        for (CPage* page : {home, a, b, c})
            page->SetStatus(200);
        home->SetTitle("Home");
        a->SetTitle("Apples");
        b->SetTitle("Bananas");
        // A title equal to the address, so the dialog has to hide it instead of showing it twice.
        c->SetTitle("http://x.test/c.htm");
        web.SetWebStruct(std::make_unique<CTreeWebStruct>(&web));
        web.BuildTree();
        view.FillTree(true);
        // With the root selected, the first forward search starts from the home page.
        view.setCurrentItem(view.RootItem());
    }
    // The web's pages are cleared while the view, document and dialog that show them still exist.
    ~FindPageDialogTest() override { web.Clear(); }

    CPage* Link(CPage* from, const std::string& href) {
        return walk.AddLink(*from, std::make_unique<CLink>(kLinkAnchor, href, from));
    }
    void Find(const char* text, bool forward) {
        dialog.GetTextEdit()->setText(text);
        dialog.Find(forward);
    }

    // Members are built in this order, so each global is installed after its object and the dialog
    // comes last, on a filled view. They are destroyed in reverse.
    RecordingAppHost host;
    CPrefs prefs;
    CGlobalInstall<CPrefs> installPrefs{g_thePrefs, prefs};
    CWeb web;
    CWebWalk walk{web, nullptr};
    CGlobalInstall<CWeb> installWeb{g_theWeb, web};
    NoMaps maps;
    CMapDoc doc{maps, nullptr};
    CMapTreeView view{doc};
    CFindPageDialog dialog{view};
};

TEST_F(FindPageDialogTest, ASearchShowsThePageAndAMissWarns) {
    Find("", true);
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_TRUE(dialog.GetAddressLabel()->text().isEmpty());

    // "banana" finds the title "Bananas", so the match ignores case and takes part of the title.
    Find("banana", true);
    EXPECT_EQ(dialog.GetAddressLabel()->text(), "http://x.test/dir/b.htm");
    EXPECT_EQ(dialog.GetTitleLabel()->text(), "Bananas");
    // A title that only repeats the address leaves no earlier title behind.
    Find("c.htm", true);
    EXPECT_EQ(dialog.GetAddressLabel()->text(), "http://x.test/c.htm");
    EXPECT_TRUE(dialog.GetTitleLabel()->text().isEmpty());
    EXPECT_TRUE(host.Boxes().empty());

    // Searching forward from c, the last row, finds nothing. The dialog warns once and keeps c
    // selected.
    Find("apples", true); // nothing after the last page
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_NE(host.Boxes()[0].text.find("No matching pages"), std::string::npos);
    EXPECT_EQ(dialog.GetAddressLabel()->text(), "http://x.test/c.htm");
    // Searching backward from c, Bananas does not match "apples", so the search reaches Apples.
    Find("apples", false);
    EXPECT_EQ(dialog.GetTitleLabel()->text(), "Apples");

    // The text stays for the next dialog of the run.
    CFindPageDialog again(view);
    EXPECT_EQ(again.GetTextEdit()->text(), "apples");

    // Next and Prev, pressed in the running dialog, search and leave it open.
    bool openAfterNext = false;
    bool openAfterPrev = false;
    // The timer fires inside DoModal's event loop, so the clicks act on the dialog while it is
    // running.
    QTimer::singleShot(0, &dialog, [&] {
        const auto press = [&](const QString& text) {
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (button->text() == text)
                    button->click();
            // Reports whether the dialog is still showing after the button's click.
            return dialog.isVisible();
        };
        dialog.GetTextEdit()->setText("bananas");
        openAfterNext = press("&Next");
        openAfterPrev = press("&Prev");
        dialog.reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(openAfterNext);
    EXPECT_TRUE(openAfterPrev);
    // The search text was set to "bananas" before the clicks, so the last result shown is Bananas.
    EXPECT_EQ(dialog.GetTitleLabel()->text(), "Bananas");
}

} // namespace
