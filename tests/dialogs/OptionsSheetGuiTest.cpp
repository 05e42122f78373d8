// The Options sheet as the user drives it: what OK and Cancel write, the
// depth check that keeps it open, and a browsed tool path that stays.
#include "dialogs/OptionsSheet.h"
#include "dialogs/RobotsPage.h"
#include "dialogs/ToolsPage.h"
#include "foundation/Prefs.h"
#include "support/RecordingAppHost.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// prefs is declared before sheet, so Prepared fills it before the sheet's constructor reads it.
// host records the message boxes that the checks read through Boxes().
struct SheetWorld {
    static CPrefs& Prepared(CPrefs& prefs) {
        prefs.BlockedUrlList.SetEntries({"/a/", "/b/"});
        prefs.SubsiteUrlList.SetEntries({"one.example"});
        prefs.UserAgent = 2; // an agent neither radio names
        prefs.CrawlDepth = 4;
        prefs.PageDelay = 1500;
        prefs.PageTimeout = 75000;
        prefs.ToolPaths.SetEntries({"/usr/bin/editor", ""});
        return prefs;
    }
    template <class Page>
    Page& PageOf() {
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            if (auto* page = dynamic_cast<Page*>(sheet.GetPage(i)))
                return *page;
        throw std::logic_error("no such page");
    }

    RecordingAppHost host;
    CPrefs prefs{"options-gui-test"};
    COptionsSheet sheet{Prepared(prefs), nullptr};
};

TEST(OptionsSheetGuiTest, OkOnAnUntouchedSheetChangesNothing) {
    SheetWorld world;
    ASSERT_EQ(world.sheet.GetPageCount(), 5);
    const char* tabs[] = {"Blocks", "Links", "Domains", "Tools", "Advanced"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(world.sheet.GetPage(i)->GetTitle(), tabs[i]);
    world.sheet.SetActivePage(9); // past the end: the last page
    EXPECT_EQ(world.sheet.GetActiveIndex(), 4);
    CRobotsPage& advanced = world.PageOf<CRobotsPage>();
    EXPECT_EQ(advanced.GetDelayLabel()->text(), "1.5 secs delay per page");
    EXPECT_EQ(advanced.GetTimeoutLabel()->text(), "1:15 min:sec");
    // The prepared agent, 2, matches neither radio, so none is checked.
    EXPECT_EQ(advanced.GetAgents()->checkedId(), -1);
    // A picture of the Advanced page, kept beside the build.
    world.sheet.show();
    QApplication::processEvents();
    // The picture goes into an "artefacts" folder next to ZELVARO_DATA_ROOT, which is created if
    // it does not exist.
    const fs::path folder = fs::path(ZELVARO_DATA_ROOT).parent_path() / "artefacts";
    fs::create_directories(folder);
    EXPECT_TRUE(
        world.sheet.grab().save(QString::fromStdString((folder / "options-sheet.png").string())));
    // Accepting with nothing touched must leave every prepared value in place, including UserAgent
    // 2, which no radio shows.
    world.sheet.accept();
    EXPECT_EQ(world.sheet.result(), QDialog::Accepted);
    EXPECT_EQ(world.prefs.BlockedUrlList.GetEntries(), (std::vector<std::string>{"/a/", "/b/"}));
    EXPECT_EQ(world.prefs.SubsiteUrlList.GetEntries(), std::vector<std::string>{"one.example"});
    EXPECT_EQ(world.prefs.UserAgent, 2);
    EXPECT_EQ(world.prefs.CrawlDepth, 4);
    EXPECT_EQ(world.prefs.PageDelay, 1500);
    EXPECT_EQ(world.prefs.PageTimeout, 75000);
    EXPECT_TRUE(world.host.Boxes().empty()); // no restart warning
}

// The bad depth is typed on Advanced while Blocks is active. Accept refuses, switches to Advanced
// and shows one message, and no page writes anything.
TEST(OptionsSheetGuiTest, ABadDepthKeepsTheSheetOpenOnItsPage) {
    SheetWorld world;
    CRobotsPage& advanced = world.PageOf<CRobotsPage>();
    world.sheet.SetActivePage(0);
    advanced.GetDepthEdit()->setText("13");
    world.sheet.accept();
    EXPECT_NE(world.sheet.result(), QDialog::Accepted);
    EXPECT_EQ(world.sheet.GetActiveIndex(), 4);
    ASSERT_EQ(world.host.Boxes().size(), 1u);
    EXPECT_EQ(world.host.Boxes()[0].text, "Please enter an integer between 1 and 12.");
    EXPECT_EQ(world.prefs.CrawlDepth, 4); // no page wrote anything

    // Exploring the whole site takes no depth from the box.
    advanced.GetEntireSite()->setChecked(true);
    // Checking entireSite disables the depth box, so its bad "13" is no longer read.
    EXPECT_FALSE(advanced.GetDepthEdit()->isEnabled());
    // Radio 1 replaces the stored agent 2. That is a change, so this accept adds a second box, the
    // one that mentions a restart.
    advanced.GetAgents()->button(1)->setChecked(true);
    advanced.GetDelaySlider()->setValue(30);
    EXPECT_EQ(advanced.GetDelayLabel()->text(), "3.0 secs delay per page");
    world.sheet.accept();
    EXPECT_EQ(world.sheet.result(), QDialog::Accepted);
    EXPECT_EQ(world.prefs.CrawlDepth, RobotsPageModel::kEntireSite);
    EXPECT_EQ(world.prefs.PageDelay, 3000);
    EXPECT_EQ(world.prefs.UserAgent, 1);
    ASSERT_EQ(world.host.Boxes().size(), 2u);
    EXPECT_NE(world.host.Boxes()[1].text.find("restart"), std::string::npos);
}

// Cancel discards every control change, but Browse has already stored the chosen tool path in
// prefs.
TEST(OptionsSheetGuiTest, CancelWritesNothingButABrowsedToolPath) {
    SheetWorld world;
    QTemporaryDir folder;
    const QString tool = folder.filePath("tidy");
    // A small owner-executable script for the file dialog to select.
    std::ofstream(tool.toStdString()) << "#!/bin/sh\n";
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    world.PageOf<CRobotsPage>().GetDelaySlider()->setValue(0);
    // Every check box on every page is flipped. After the cancel, UseRobotProtocol and UseAreaTags
    // must still read 1.
    for (QCheckBox* box : world.sheet.findChildren<QCheckBox*>())
        box->setChecked(!box->isChecked());
    CToolsPage& tools = world.PageOf<CToolsPage>();
    tools.GetList()->selectRow(1);
    // Browse opens a modal file dialog and does not return until it closes. This zero-delay timer
    // fires inside that dialog's event loop, selects the script and accepts it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(tool);
        static_cast<QDialog*>(dialog)->accept();
    });
    tools.Browse();
    EXPECT_EQ(tools.GetList()->item(1, 1)->text(), tool);
    world.sheet.reject();
    // Row 1 of the list is tool index 1 in ToolPaths.
    EXPECT_EQ(*world.prefs.ToolPaths.GetPrefsListItem(1), tool.toStdString());
    EXPECT_EQ(world.prefs.PageDelay, 1500);
    EXPECT_EQ(world.prefs.UseRobotProtocol, 1);
    EXPECT_EQ(world.prefs.UseAreaTags, 1);
}

} // namespace
