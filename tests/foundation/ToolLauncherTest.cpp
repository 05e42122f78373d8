/*
 * Tests how external tools are checked and started. IsToolPathSet looks up an index in the tool
 * paths of the installed global preferences. StartTool runs a tool on a file, and when the tool
 * cannot start it throws a CError carrying a code.
 */
#include "foundation/ToolLauncher.h"

#include "foundation/Error.h"
#include "foundation/Prefs.h"
#include "harness/TempDir.h"
#include "support/ScopedEnv.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

TEST(ToolLauncherTest, IsToolPathSet) {
    // With no preferences installed, no index counts as set.
    EXPECT_FALSE(IsToolPathSet(0)); // no settings at all
    TempDir dir;
    ScopedEnv data("XDG_DATA_HOME", dir.Path().c_str());
    CPrefs prefs("tools.example");
    // The preferences are created with XDG_DATA_HOME pointing at the temporary folder, and are
    // installed as g_thePrefs for this scope.
    CGlobalInstall<CPrefs> install(g_thePrefs, prefs);
    // An empty path at index 0 counts as unset, and index 2 lies beyond the list.
    prefs.ToolPaths.SetEntries({"", "/usr/bin/viewer"});
    EXPECT_FALSE(IsToolPathSet(0));
    EXPECT_TRUE(IsToolPathSet(1));
    EXPECT_FALSE(IsToolPathSet(2));
}

TEST(ToolLauncherTest, TheFileIsOneArgumentEvenWithBlanks) {
    TempDir dir;
    const std::string record = dir.File("args.txt");
    // The script writes the argument count and then each argument to a .part file and renames it
    // when done. The test therefore never reads a half-written record. The spaces in both paths
    // check that the path is not split into several arguments.
    const std::string tool =
        dir.Write("my tools/view er.sh", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record +
                                             ".part'\nmv '" + record + ".part' '" + record + "'\n");
    fs::permissions(tool, fs::perms::owner_all);
    const std::string page = dir.Write("Temp Folder/page 1.htm", "<html>");

    StartTool(tool, page);
    // StartTool does not wait for the tool, so the test polls for the record for up to 20 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadFileBytes(record), "1\n" + page + "\n");
}

TEST(ToolLauncherTest, ToolsThatCannotStartReportWhy) {
    TempDir dir;
    const std::string notExecutable = dir.Write("plain.txt", "text");
    fs::create_directories(dir.File("folder"));
    // With PATH limited to the temporary folder, the bare name cannot be found elsewhere.
    ScopedEnv path("PATH", dir.Path().c_str());
    struct Case {
        std::string tool;
        uint32_t code;
    };
    // A missing file and a name not on PATH give code 2. A file without execute permission and a
    // folder give code 5.
    const Case cases[] = {
        {dir.File("missing"), 2},
        {"no-such-tool-on-path", 2},
        {notExecutable, 5},
        {dir.File("folder"), 5},
    };
    for (const auto& c : cases) {
        try {
            StartTool(c.tool, notExecutable);
            // This is reached only if no CError was thrown.
            ADD_FAILURE() << c.tool << " started";
        } catch (const CError& e) {
            EXPECT_EQ(e.GetCode(), c.code) << c.tool;
        }
    }
}

} // namespace
