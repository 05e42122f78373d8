// The site-file save dialog as the user meets it: a refused name is said
// once and the dialog stays open for another; a good one closes it.
#include "foundation/AppHost.h"
#include "shell/SaveAsDialog.h"
#include "support/RecordingAppHost.h"

#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(SaveAsDialogGuiTest, ARefusedNameKeepsTheDialogOpen) {
    RecordingAppHost host;
    QTemporaryDir temp;
    std::filesystem::create_directories(temp.filePath("report").toStdString());
    CSaveAsDialog dialog(nullptr, temp.path(), {"Site Files (*.site)"});
    dialog.setDefaultSuffix("site");
    bool openAfterRefusal = false;
    QTimer::singleShot(0, &dialog, [&] {
        dialog.selectFile("report");
        dialog.accept();
        openAfterRefusal = dialog.isVisible();
        dialog.selectFile("other");
        dialog.accept();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(openAfterRefusal);
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_NE(host.Boxes()[0].text.find("report"), std::string::npos) << host.Boxes()[0].text;
    EXPECT_EQ(dialog.selectedFiles().value(0), temp.filePath("other.site"));

    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

} // namespace
