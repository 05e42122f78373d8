// One offscreen run each of the page and map property sheets and of the
// crawling-problems dialog, closed with OK and with Cancel.
#include "dialogs/ErrList.h"
#include "dialogs/ErrPage.h"
#include "dialogs/FilePage.h"
#include "dialogs/PropertyDialogs.h"
#include "site/model/TreeWebStruct.h"
#include "support/ModelWorld.h"
#include "support/WhenModal.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The first child of the class (ours carry no meta-object to ask).
template <class T>
T* FindChild(QWidget& parent) {
    // findChildren returns descendants at any depth, so the first match in that order is returned,
    // and nullptr when no child casts to T.
    for (QObject* child : parent.findChildren<QObject*>())
        if (auto* found = dynamic_cast<T*>(child))
            return found;
    return nullptr;
}

class PropertyDialogsTest : public ::testing::Test {
protected:
    // Builds a two-page model: home with status 200, and a page linked from it with status 404 and
    // text "Not Found". The tree web struct is set after both pages exist.
    void SetUp() override {
        world.prefs.SetWriteBack(false);
        home = world.Start("http://x.test/");
        home->GetHeaders().status = 200;
        bad = world.Link(home, "http://x.test/bad.htm");
        bad->GetHeaders().status = 404;
        bad->GetHeaders().statusText.Assign("Not Found");
        world.web.SetWebStruct(std::make_unique<CTreeWebStruct>(&world.web));
    }

    ModelWorld world;
    CPropertyDialogs dialogs;
    CPage* home = nullptr;
    CPage* bad = nullptr;
};

TEST_F(PropertyDialogsTest, ThePageSheetGivesItsEditsOnlyOnOk) {
    int tabs = 0, current = -1;
    // The callback counts the tabs, notes the current one and changes the title before accepting.
    // The edits below can only carry "Renamed" because of that accept.
    WhenModal([&](QDialog& sheet) {
        tabs = sheet.findChild<QTabWidget*>()->count();
        current = sheet.findChild<QTabWidget*>()->currentIndex();
        FindChild<CFilePage>(sheet)->GetTitleEdit()->setText("Renamed");
        sheet.accept();
    });
    // Tab 7 is asked for, but the sheet has only two tabs, so it opens on index 1.
    const std::optional<PageEdits> edits = dialogs.ShowPageProperties(*bad, 7, nullptr);
    ASSERT_TRUE(edits);
    EXPECT_EQ(edits->title, "Renamed");
    EXPECT_EQ(edits->url, "http://x.test/bad.htm");
    EXPECT_EQ(tabs, 2);
    EXPECT_EQ(current, 1) << "the tab asked for, clamped to the last";

    WhenModal([](QDialog& sheet) { sheet.reject(); });
    // A rejected sheet gives back an empty optional, so nothing reaches the page.
    EXPECT_FALSE(dialogs.ShowPageProperties(*bad, 0, nullptr));

    // A page not to be collected has no Page Issues tab.
    bad->GetHeaders().status = kStatusNotCollected;
    WhenModal([&](QDialog& sheet) {
        tabs = sheet.findChild<QTabWidget*>()->count();
        sheet.reject();
    });
    dialogs.ShowPageProperties(*bad, 1, nullptr);
    EXPECT_EQ(tabs, 1);
}

TEST_F(PropertyDialogsTest, TheMapSheetAndTheProblemsDialogListTheFailedPage) {
    // The map sheet runs twice, once accepted and once rejected. The rows are counted before the
    // sheet closes, so both runs must list only the one failed page; home, with 200, is not
    // listed.
    for (const bool ok : {true, false}) {
        int rows = -1;
        WhenModal([&](QDialog& sheet) {
            rows = FindChild<CErrPage>(sheet)->GetList()->GetModel()->rowCount();
            ok ? sheet.accept() : sheet.reject();
        });
        dialogs.ShowSiteProperties("", "x.test", 1, nullptr);
        EXPECT_EQ(rows, 1);
    }
    int rows = -1;
    WhenModal([&](QDialog& dialog) {
        const QStandardItemModel* model = FindChild<CErrList>(dialog)->GetModel();
        rows = model->rowCount();
        // The problems dialog makes one group per status text. It is shown in bold, and the failed
        // page's URL is its child.
        EXPECT_EQ(model->item(0)->text(), "Not Found");
        EXPECT_TRUE(model->item(0)->font().bold());
        EXPECT_EQ(model->item(0)->child(0)->text(), "http://x.test/bad.htm");
        dialog.accept();
    });
    dialogs.ShowProblems(nullptr);
    EXPECT_EQ(rows, 1);
}

} // namespace
