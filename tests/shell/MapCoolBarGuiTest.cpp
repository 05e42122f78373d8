/*
 * Drives the map window's toolbar through a fixture that builds it inside a real main window. The
 * fixture's hooks append each address the bar decides to open to a list and report one command id
 * as enabled. Preferences are installed as the global instance with write-back off. The
 * recent-address list that Go keeps therefore lands in the fixture's own object, where the tests
 * read it back. The tests cover the ten-entry recent list, keys in the address combo, disabling
 * during a crawl, the labelled layout and the pure function that picks the next busy-animation
 * frame.
 */
#include "foundation/AppHost.h"
#include "foundation/Prefs.h"
#include "shell/MapCoolBar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QToolBar>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Members are built in declaration order before the constructor body runs. So prefs and its global
// install exist before the bar is created and can read them.
class MapCoolBarTest : public testing::Test {
protected:
    MapCoolBarTest() {
        // With write-back off, the recent addresses stay in memory, where the tests compare them
        // with the combo's items.
        prefs.SetWriteBack(false);
        // The bar enables and disables itself by this global, so each test starts idle. The
        // destructor sets it back so that a test that switches to crawling leaves no state behind.
        g_appState = kAppIdle;
        CMapCoolBar::Hooks hooks;
        hooks.open = [this](const std::string& text) { opened.push_back(text); };
        // Only this one id counts as enabled; the crawling test expects exactly this button to
        // stay enabled while the combo and another button do not.
        hooks.enabled = [](unsigned id) { return id == 57600; };
        bar = new CMapCoolBar(window, std::move(hooks), true);
    }
    ~MapCoolBarTest() override { g_appState = kAppIdle; }

    // Sends a single press, with no release, synchronously to the widget, so its handler has run
    // before the next check.
    void Key(QWidget* target, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    // Item texts in combo order, for comparison with the stored recent list.
    std::vector<std::string> Combo() const {
        std::vector<std::string> items;
        for (int i = 0; i < bar->GetAddressCombo()->count(); ++i)
            items.push_back(bar->GetAddressCombo()->itemText(i).toStdString());
        return items;
    }

    CPrefs prefs;
    CGlobalInstall<CPrefs> installPrefs{g_thePrefs, prefs};
    QMainWindow window;
    CMapCoolBar* bar = nullptr;
    std::vector<std::string> opened;
};

TEST_F(MapCoolBarTest, GoKeepsTenRecentAddressesNewestFirstAndOnce) {
    using List = std::vector<std::string>;
    for (int n = 1; n <= 11; ++n)
        bar->Go("http://s" + std::to_string(n) + ".test/");
    // Eleven distinct addresses went in but only ten stay, newest first: s11 down to s2, with s1
    // dropped from both the preferences and the combo.
    List expected;
    for (int n = 11; n >= 2; --n)
        expected.push_back("http://s" + std::to_string(n) + ".test/");
    EXPECT_EQ(prefs.RecentUrlList.GetEntries(), expected);
    EXPECT_EQ(Combo(), expected);

    // The blanks around the address are trimmed before it is opened and stored. s5, already
    // listed, moves to the front rather than being added twice, so both lists stay at 10.
    bar->Go("  http://s5.test/ ");
    EXPECT_EQ(opened.back(), "http://s5.test/");
    EXPECT_EQ(prefs.RecentUrlList.GetEntries().front(), "http://s5.test/");
    EXPECT_EQ(prefs.RecentUrlList.GetCount(), 10u);
    EXPECT_EQ(Combo().front(), "http://s5.test/");
    EXPECT_EQ(Combo().size(), 10u);

    // Letter case counts: a second entry.
    bar->Go("HTTP://S5.test/");
    // The upper-case form is now first, and the earlier lower-case s5 has moved down to index 1.
    EXPECT_EQ(prefs.RecentUrlList.GetEntries()[1], "http://s5.test/");

    const std::size_t before = opened.size();
    // An address of blanks alone opens nothing and leaves the edit unmarked.
    bar->Go("   ");
    EXPECT_EQ(opened.size(), before);
    EXPECT_FALSE(bar->IsAddressModified());
}

TEST_F(MapCoolBarTest, EnterGoesAndTheArrowKeysOnlyChangeTheText) {
    bar->SetAddressText("http://first.test/", true);
    bar->SetAddressText("http://second.test/", true);
    QComboBox* combo = bar->GetAddressCombo();
    QLineEdit* edit = combo->lineEdit();
    // The keyboard's keys come to the combo, which the line passes the
    // focus to; a key sent to the line itself counts as well, and once.
    ASSERT_EQ(edit->focusProxy(), combo);
    for (QWidget* target : {static_cast<QWidget*>(combo), static_cast<QWidget*>(edit)}) {
        opened.clear();
        // Each round sets fresh edited text and clears opened, so each target must produce exactly
        // one go to that text.
        edit->setText("example.test");
        edit->setModified(true);
        EXPECT_TRUE(bar->IsAddressModified());
        Key(target, Qt::Key_Return);
        ASSERT_EQ(opened, std::vector<std::string>{"example.test"});
    }

    // The Down presses only move the current text. Opened still holds just the go from the last
    // Return, and the text ends at first.test.
    combo->setCurrentIndex(0);
    Key(combo, Qt::Key_Down);
    Key(combo, Qt::Key_Down); // past the last item: nothing
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(bar->GetAddressText(), "http://first.test/");
    // Choosing an item from the list is going to it.
    emit combo->activated(combo->currentIndex());
    EXPECT_EQ(opened.back(), "http://first.test/");

    // While crawling, the combo and other buttons turn off and only the hook's enabled id stays
    // on. A Go in this state opens nothing, so the last opened address is still first.test.
    g_appState = kAppCrawling;
    bar->UpdateButtons();
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_TRUE(bar->GetButton(57600)->isEnabled());
    EXPECT_FALSE(bar->GetButton(32773)->isEnabled());
    bar->Go("http://late.test/");
    EXPECT_EQ(opened.back(), "http://first.test/");
}

TEST_F(MapCoolBarTest, TwoRowsShowLabelsAndOneRowDoesNot) {
    EXPECT_EQ(bar->GetRows(), 2); // the default
    EXPECT_EQ(bar->GetMainToolBar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_FALSE(bar->GetButton(32827)->isVisible()); // Check is hidden
    // Two rows, the default, put labels under the icons; turning labels off leaves icons only.
    bar->SetLabelled(false);
    EXPECT_EQ(bar->GetMainToolBar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

// The table shows how the next frame is chosen. Idle with no busy pane resets to 0. A busy pane or
// the busy state advances by one, as 5 to 6 and 3 to 4. A crawl at frame 14 comes to 0. Stopping
// and exiting hold the frame, even with a busy pane.
TEST(MapCoolBarAnimationTest, TheIconTurnsOnlyWhileSomethingIsBusy) {
    const struct {
        int frame;
        int state;
        bool paneBusy;
        int next;
    } rows[] = {
        {5, kAppIdle, false, 0}, {5, kAppIdle, true, 6},      {14, kAppCrawling, false, 0},
        {3, kAppBusy, false, 4}, {3, kAppStopping, false, 3}, {3, kAppExiting, true, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.frame << " " << row.state << " " << row.paneBusy);
        EXPECT_EQ(CMapCoolBar::NextAnimationFrame(row.frame, row.state, row.paneBusy), row.next);
    }
}

} // namespace
