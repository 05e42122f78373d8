// The property sheet of a scheduled task as a user meets it: its pages, a
// schedule that cannot run refused at OK, the Publish page's choice, the
// account dialog's check, and a never-saved site asked about first.
#include "dialogs/PasswordDialog.h"
#include "dialogs/ScheduleSheet.h"
#include "dialogs/Scheduler.h"
#include "foundation/MessageTable.h"
#include "harness/TempDir.h"
#include "shell/CurrentDocumentMaps.h"
#include "shell/MapDoc.h"
#include "shell/PublishSites.h"
#include "support/RecordingAppHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Always reports itself available and returns a copy of whatever sites holds.
class FixedSites final : public IPublishSites {
public:
    bool IsAvailable() const override { return true; }
    std::vector<PublishSite> List() const override { return sites; }
    std::vector<PublishSite> sites;
};

// A fixed start, so every sheet below gets the same default trigger.
TaskTrigger Daily() { return DefaultTrigger(QDateTime(QDate(2026, 12, 15), QTime(9, 0))); }

// Gives an empty list when the sheet has no tab widget, because the loop tests tabs before
// counting.
QStringList TabTitles(const QWidget& sheet) {
    QStringList titles;
    const auto* tabs = sheet.findChild<QTabWidget*>();
    for (int i = 0; tabs && i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    return titles;
}

TEST(ScheduleSheetGuiTest, ThePublishPageComesOnlyWithASiteSource) {
    RecordingAppHost host;
    FixedSites sites;
    // A null site source leaves only the Schedule tab.
    EXPECT_EQ(TabTitles(CScheduleSheet("c", Daily(), nullptr, "Web", nullptr)),
              QStringList{"Schedule"});
    CScheduleSheet sheet("Schedule update of x.site", Daily(), &sites, "Web", nullptr);
    EXPECT_EQ(TabTitles(sheet), (QStringList{"Schedule", "Publish"}));
    EXPECT_EQ(sheet.windowTitle(), "Schedule update of x.site");

    // No site set up: only "(None)", switched off, with the note.
    auto* combo = sheet.findChild<QComboBox*>("sites");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 1);
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(sheet.findChild<QLabel*>("url")->text(), "N/A");
    EXPECT_FALSE(sheet.findChild<QLabel*>("note")->isHidden());
    EXPECT_EQ(sheet.GetPublishTarget(), "");
}

TEST(ScheduleSheetGuiTest, ThePublishPageChoosesTheTargetsSite) {
    RecordingAppHost host;
    FixedSites sites;
    sites.sites = {{"Web Site 1", "sftp://a/www", "", ""}, {"Other", "file:///srv", "", ""}};
    // The target "web SITE 1" matches "Web Site 1" regardless of case. The combo and the kept
    // target both use the site's own spelling.
    CScheduleSheet sheet("c", Daily(), &sites, "web SITE 1", nullptr);
    auto* combo = sheet.findChild<QComboBox*>("sites");
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_EQ(combo->currentText(), "Web Site 1");
    EXPECT_EQ(sheet.findChild<QLabel*>("url")->text(), "sftp://a/www");
    EXPECT_TRUE(sheet.findChild<QLabel*>("note")->isHidden());
    EXPECT_EQ(sheet.GetPublishTarget(), "Web Site 1");
    // Item 0 is "(None)", so the URL goes back to "N/A" and the target is cleared.
    combo->setCurrentIndex(0);
    EXPECT_EQ(sheet.findChild<QLabel*>("url")->text(), "N/A");
    EXPECT_EQ(sheet.GetPublishTarget(), "");
}

// The Schedule page gives back every field of every kind as it got it.
TEST(ScheduleSheetGuiTest, TheSchedulePageKeepsEachKindsFields) {
    RecordingAppHost host;
    std::vector<TaskTrigger> triggers;
    // One trigger per kind, from 0 to MonthlyDow. Each bit mask sets its first and last bit:
    // weekdays bits 0 and 6, months bits 0 and 11, monthDays bits 0 and 30. weekOfMonth is 5, and
    // disabled alternates by kind. Daily() is appended unchanged.
    for (int kind = 0; kind <= static_cast<int>(TaskTrigger::Kind::MonthlyDow); ++kind) {
        TaskTrigger t = Daily();
        t.kind = static_cast<TaskTrigger::Kind>(kind);
        t.start = QTime(23, 59);
        t.endDate = QDate(2028, 2, 29);
        t.weekdays = 0b1000001;
        t.months = 0b100000000001;
        t.monthDays = 0x40000001;
        t.weekOfMonth = 5;
        t.disabled = kind % 2 == 0;
        triggers.push_back(t);
    }
    triggers.push_back(Daily());
    for (const TaskTrigger& t : triggers) {
        const CScheduleSheet sheet("c", t, nullptr, "", nullptr);
        // On a mismatch the failure message prints the serialized trigger, which shows which field
        // was lost.
        EXPECT_EQ(sheet.GetTrigger(), t) << SerializeTrigger(t);
    }
}

TEST(ScheduleSheetGuiTest, OkRefusesAScheduleThatCannotRun) {
    RecordingAppHost host;
    TaskTrigger weekly = Daily();
    weekly.kind = TaskTrigger::Kind::Weekly;
    // The sheet first gives back the trigger exactly as passed in. As a weekly trigger with no
    // weekday ticked, it cannot run.
    CScheduleSheet sheet("c", weekly, nullptr, "", nullptr);
    EXPECT_EQ(sheet.GetTrigger(), weekly);
    // The accept is refused: the result is not Accepted, and the host records one message box that
    // names the day of the week.
    sheet.accept();
    EXPECT_NE(sheet.result(), QDialog::Accepted);
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_NE(host.Boxes()[0].text.find("day of the week"), std::string::npos);

    // Ticking Wednesday makes it one that runs.
    for (QCheckBox* box : sheet.findChildren<QCheckBox*>())
        if (box->text() == "Wed")
            box->setChecked(true);
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    // Wednesday is bit 2 (0b100), counting Monday as bit 0.
    weekly.weekdays = 0b100;
    EXPECT_EQ(sheet.GetTrigger(), weekly);
    EXPECT_NE(sheet.findChild<QLabel*>("summary")->text().indexOf("every Wed"), -1);
}

TEST(ScheduleSheetGuiTest, TheAccountDialogKeepsMismatchedPasswordsOut) {
    RecordingAppHost host;
    const std::string me = CurrentAccountName();
    EXPECT_FALSE(me.empty());
    // An empty account name is replaced by the current account's name.
    CPasswordDialog empty("", nullptr);
    EXPECT_EQ(empty.GetAccount(), me);
    // An empty password confirmed empty is a password.
    empty.accept();
    EXPECT_EQ(empty.result(), QDialog::Accepted);

    CPasswordDialog dialog("host\\someone", nullptr);
    EXPECT_EQ(dialog.GetAccount(), "host\\someone");
    dialog.findChild<QLineEdit*>("password")->setText("secret");
    // The two passwords differ only in case, which counts as a mismatch. The accept is refused
    // with the mismatch message.
    dialog.findChild<QLineEdit*>("confirm")->setText("Secret");
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, *FormatMessageText(ERR_PASSWORD_MISMATCH, {}));
    auto* password = dialog.findChild<QLineEdit*>("password");
    // The field keeps at most kMaxText of the 300 characters typed into it.
    password->setText(QString(300, 'x'));
    EXPECT_EQ(password->text().size(), CPasswordDialog::kMaxText);
}

TEST(ScheduleSheetGuiTest, ANeverSavedSiteIsAskedAboutAndNoLeavesNothing) {
    RecordingAppHost host;
    // The host answers No to the question about saving first.
    host.answer = IDNO;
    TempDir dir;
    struct Runner final : ISystemctlRunner {
        // The runner succeeds on every call.
        int Run(const std::vector<std::string>&) override { return 0; }
    } runner;
    CScheduler scheduler({dir.File("units"), &runner}, "/bin/true");
    int sheets = 0;
    // Counts the sheets opened; a No answer must leave this at zero.
    scheduler.SetEditSheet([&](QWidget*, const std::string&, CScheduledTask&, TaskTrigger&) {
        ++sheets;
        return true;
    });
    CCurrentDocumentMaps maps;
    // A new document with no file, so the site has never been saved.
    CMapDoc doc(maps, nullptr);
    scheduler.NewTask(doc, nullptr);
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, *FormatMessageText(ERR_SAVE_BEFORE_SCHEDULE, {}));
    EXPECT_EQ(sheets, 0);
    // No task was written to the backend.
    EXPECT_TRUE(scheduler.Backend().EnumNames().empty());
}

} // namespace
