// Which names the site-file save dialog refuses, over a temporary folder,
// and the filters its dialogs are given.
#include "shell/SaveAsDialog.h"
#include "platform/SystemError.h"
#include "shell/FileDialogs.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(SaveAsDialogTest, NamesTheSaveCannotUseAreRefused) {
    QTemporaryDir temp;
    const std::string root = temp.path().toStdString();
    namespace fs = std::filesystem;
    fs::create_directories(root + "/report");
    fs::create_directories(root + "/a.site.d/report");
    fs::create_directories(root + "/kept");
    std::ofstream(root + "/kept.site") << "site";
    fs::create_directories(root + "/x_y");
    const std::string longName(250, 'n');
    std::string deep = root;
    for (int i = 0; i < 25; ++i)
        deep += "/" + std::string(200, 'd');
    const struct {
        std::string path;
        uint32_t code; // 0: accepted
        std::string named;
    } cases[] = {
        {root + "/report.site", ERR_NAME_IS_FOLDER, root + "/report"},
        // Only the extension goes: the clash is found inside "a.site.d".
        {root + "/a.site.d/report.site", ERR_NAME_IS_FOLDER, root + "/a.site.d/report"},
        // Saving over a site file whose folder exists is no clash.
        {root + "/kept.site", 0, ""},
        // The folder made for "x%y" is "x_y".
        {root + "/x%y.site", ERR_NAME_IS_FOLDER, root + "/x_y"},
        {root + "/x .site", sys::kInvalidName, root + "/x .site"},
        {root + "/x\t.site", sys::kInvalidName, root + "/x\t.site"},
        {root + "/" + longName + ".site", 0, ""},
        {root + "/" + longName + "nnnnnnn.site", sys::kFilenameTooLong,
         root + "/" + longName + "nnnnnnn.site"},
        {deep + "/deep.site", sys::kFilenameTooLong, deep + "/deep.site"},
        {root + "/a#b/x.site", sys::kInvalidName, root + "/a#b"},
        {root + "/fine.site", 0, ""},
    };
    for (const auto& c : cases) {
        const std::optional<CWriteError> problem = CheckSiteFileName(c.path);
        SCOPED_TRACE(c.path.substr(root.size()));
        EXPECT_EQ(problem ? problem->GetCode() : 0u, c.code);
        if (problem) {
            EXPECT_EQ(problem->GetFileName(), c.named);
        }
    }
}

TEST(SaveAsDialogTest, FiltersBecomeQtNameFilters) {
    const struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"Site Files (*.site)|*.site||", {"Site Files (*.site)"}},
        {"HTML (*.htm)|*.htm*|Image (*.png)|*.png*||", {"HTML (*.htm*)", "Image (*.png*)"}},
        {"Pictures|*.gif; *.png|Programs (*)|*||", {"Pictures (*.gif *.png)", "Programs (*)"}},
        {"Anything||", {"Anything (*)"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MfcFilterToQt(c.filter), c.expected) << c.filter;
}

} // namespace
