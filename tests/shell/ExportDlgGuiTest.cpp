// The export dialog: the extension a typed name gets follows the format the
// user picks, the format chosen is reported back, and Cancel and unattended
// runs give no file.
#include "foundation/AppHost.h"
#include "shell/ExportDlg.h"
#include "support/RecordingAppHost.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr const char* kFilter = "HTML (*.htm)|*.htm*|Image (*.png)|*.png*|Report (*.csv)|*.csv|"
                                "Plain (*.)|*.|";

std::string ExtensionOf(int index) {
    const char* extensions[] = {"", "htm", "png", "csv", ""};
    return index >= 1 && index <= 4 ? extensions[index] : "";
}

class ExportDlgGuiTest : public testing::Test {
protected:
    ExportDlgGuiTest() {
        dialog.setDirectory(temp.path());
        dialog.SetFilterExtensions(ExtensionOf);
    }
    // The format list as the user changes it.
    void PickFilter(int index) {
        auto* formats = dialog.findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(formats, nullptr);
        formats->setCurrentIndex(index - 1);
    }

    RecordingAppHost host;
    QTemporaryDir temp;
    CExportDlg dialog{false, "txt", "Export", kFilter, nullptr};
};

TEST_F(ExportDlgGuiTest, ATypedNameGetsTheExtensionOfTheFormatChosen) {
    const struct {
        int shownFirst;
        int picked; // 0: left as shown
        const char* name;
        int chosen;
    } cases[] = {
        {2, 0, "Export.png", 2},
        {1, 3, "Export.csv", 3},
        {9, 0, "Export.htm", 1}, // a remembered index out of range shows the first
        {1, 4, "Export.txt", 4}, // a format without one: the default extension
    };
    for (const auto& c : cases) {
        dialog.SetFilterIndex(c.shownFirst);
        dialog.selectFile("Export");
        if (c.picked)
            PickFilter(c.picked);
        QTimer::singleShot(0, &dialog, [this] { dialog.accept(); });
        ASSERT_EQ(dialog.DoModal(), IDOK) << c.name;
        EXPECT_EQ(dialog.GetPathName(), temp.filePath(c.name).toStdString());
        EXPECT_EQ(dialog.GetFilterIndex(), c.chosen) << c.name;
    }
}

TEST_F(ExportDlgGuiTest, CancelAndUnattendedRunsChooseNothing) {
    QTimer::singleShot(0, &dialog, [this] { dialog.reject(); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    host.automap = true;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
