// Edit Name: the name goes in and comes out after OK, cut to its limit,
// and an unattended run never builds it.
#include "dialogs/EditNameDlg.h"
#include "support/RecordingAppHost.h"

#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(EditNameDlgGuiTest, TheNameComesBackAfterOk) {
    RecordingAppHost host;
    CEditNameDlg dialog;
    dialog.SetName("Weekly update");
    EXPECT_EQ(dialog.GetName(), "Weekly update");
    QTimer::singleShot(0, &dialog, [&] {
        dialog.findChild<QLineEdit*>()->setText(QString(300, 'n'));
        dialog.accept();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetName(), std::string(CEditNameDlg::kMaxName, 'n'));
    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);

    host.automap = true;
    EXPECT_EQ(RunDialog<CEditNameDlg>(), IDCANCEL);
}

} // namespace
