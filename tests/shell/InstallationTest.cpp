/*
 * Tests FindInstallationProblem against a data root built in a temporary folder. Every case starts
 * from a complete installation, breaks one thing, and expects the code and path of the first check
 * that fails. The check order shown is memory, Graphics with its logo and icon, Templates with its
 * template, and then the two help files.
 */
#include "shell/Installation.h"
#include "foundation/Error.h"
#include "foundation/Prefs.h"
#include "foundation/PrefsFolders.h"
#include "harness/TempDir.h"
#include "support/PermissionsEnforced.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// The template must contain this map marker; one without it counts as corrupted rather than
// missing.
const char* const kTemplate = "<html><body><!--ZELVARO MAP--></body></html>\n";

// A complete data root; each case then breaks one thing.
void MakeInstallation(const TempDir& root) {
    fs::create_directories(root.Path() / "Graphics");
    fs::create_directories(root.Path() / "Templates");
    fs::create_directories(root.Path() / "Help" / "App");
    root.Write("Graphics/Logo.bmp", "BM");
    root.Write("Graphics/Icon.bmp", "BM");
    root.Write("Templates/Template.htm", kTemplate);
    root.Write("Help/App/welcome.htm", "<html></html>");
    root.Write("Help/Quorb.htm", "<html></html>");
}

class InstallationTest : public testing::Test {
protected:
    void SetUp() override {
        MakeInstallation(root);
        // The root is set with a trailing slash, which is why the expected folder paths end in "/"
        // and file paths join without a doubled slash.
        SetDataRoot(root.Path().string() + "/");
    }
    // Clearing the root keeps later tests from seeing a temporary folder that no longer exists.
    void TearDown() override { SetDataRoot({}); }

    // The memory callback returns 0 for "enough memory" by default. Write-back is off so the
    // check's settings object is not written back.
    InstallationProblem Check(std::function<uint32_t()> memory = [] { return 0u; }) {
        CPrefs prefs;
        prefs.SetWriteBack(false);
        return FindInstallationProblem(prefs, memory);
    }

    TempDir root;
};

TEST_F(InstallationTest, ACompleteInstallationPasses) { EXPECT_EQ(Check().code, 0u); }

TEST_F(InstallationTest, TheFirstFailingCheckIsReportedWithItsPath) {
    const std::string r = root.Path().string();
    const struct {
        const char* name;
        std::function<void()> breakIt;
        uint32_t code;
        std::string path;
    } cases[] = {
        {"no Graphics folder", [&] { fs::remove_all(r + "/Graphics"); }, ERR_FOLDER_MISSING,
         r + "/Graphics/"},
        {"no logo", [&] { fs::remove(r + "/Graphics/Logo.bmp"); }, ERR_FILE_MISSING,
         r + "/Graphics/Logo.bmp"},
        {"a folder for the logo",
         [&] {
             fs::remove(r + "/Graphics/Logo.bmp");
             // A folder at a file's path counts as a missing file.
             fs::create_directory(r + "/Graphics/Logo.bmp");
         },
         ERR_FILE_MISSING, r + "/Graphics/Logo.bmp"},
        {"no icon", [&] { fs::remove(r + "/Graphics/Icon.bmp"); }, ERR_FILE_MISSING,
         r + "/Graphics/Icon.bmp"},
        {"a file for the templates folder",
         [&] {
             fs::remove_all(r + "/Templates");
             // A plain file at a folder's path counts as a missing folder, reported with the
             // trailing slash.
             root.Write("Templates", "x");
         },
         ERR_FOLDER_MISSING, r + "/Templates/"},
        {"a template without the map marker",
         [&] { root.Write("Templates/Template.htm", "<html></html>"); }, ERR_FILE_CORRUPTED,
         r + "/Templates/Template.htm"},
        {"no welcome page", [&] { fs::remove(r + "/Help/App/welcome.htm"); }, ERR_FILE_MISSING,
         r + "/Help/App/welcome.htm"},
        {"no help file", [&] { fs::remove(r + "/Help/Quorb.htm"); }, ERR_FILE_MISSING,
         r + "/Help/Quorb.htm"},
        // Both broken: the earlier check wins.
        {"no icon and no help",
         [&] {
             fs::remove(r + "/Graphics/Icon.bmp");
             // With the icon and all of Help gone, the icon is reported because the Graphics
             // checks run first.
             fs::remove_all(r + "/Help");
         },
         ERR_FILE_MISSING, r + "/Graphics/Icon.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the root from nothing, so the previous case's damage does not carry
        // over.
        fs::remove_all(root.Path());
        fs::create_directories(root.Path());
        MakeInstallation(root);
        c.breakIt();
        const InstallationProblem problem = Check();
        EXPECT_EQ(problem.code, c.code);
        EXPECT_EQ(problem.path, c.path);
    }
}

TEST_F(InstallationTest, AnUnreadableFileCountsAsMissing) {
    fs::permissions(root.Path() / "Graphics" / "Logo.bmp", fs::perms::none);
    // The check runs inside RunWithPermissionsEnforced so the removed read permission actually
    // takes effect.
    RunWithPermissionsEnforced([&] { EXPECT_EQ(Check().code, ERR_FILE_MISSING); });
}

TEST_F(InstallationTest, TooLittleMemoryComesFirst) {
    fs::remove_all(root.Path() / "Graphics");
    // The memory callback's code is returned before any file check, even with Graphics missing,
    // and comes with no path.
    const InstallationProblem problem = Check([] { return uint32_t{ERR_NO_MEMORY}; });
    EXPECT_EQ(problem.code, ERR_NO_MEMORY);
    EXPECT_TRUE(problem.path.empty());
}

} // namespace
