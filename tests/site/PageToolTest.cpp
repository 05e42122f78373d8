/*
 * Checks that LaunchTool first fetches a remote page through the stub browser, and only goes on to
 * run the tool if the fetch status counts as a success. It also checks that a file: page is used
 * where it is, without any fetch. The tool file cannot run, so the error code tells how far the
 * launch got.
 */
#include "site/download/PageTool.h"

#include "foundation/Error.h"
#include "harness/StubBrowserControl.h"
#include "harness/TempDir.h"
#include "support/ModelWorld.h"

#include <gtest/gtest.h>

namespace {

// The tool is a file that is not executable: reaching the start gives code
// 5 (access denied), a failed fetch gives 2 (not found) before it.
TEST(PageToolTest, RemotePagesAreFetchedAgainFirst) {
    TempDir dir;
    ModelWorld world;
    StubBrowserControl browser;
    // The stub's status, file name and download count drive and record each fetch.
    CGlobalInstall<IBrowserControl> install(g_theBrowserControl, browser);
    browser.fileName = dir.Write("page.htm", "<html>");
    const std::string tool = dir.Write("not-a-program", "x");

    CPage* remote = world.Start("http://www.example.com/");
    const struct {
        int status;
        uint32_t code;
    } cases[] = {{200, 5}, {302, 5}, {399, 5}, {304, 2}, {404, 2}, {900, 2}, {1000, 2}};
    for (const auto& c : cases) {
        browser.status = c.status;
        // The count is reset for each case, so every case must show exactly one download.
        browser.downloads = 0;
        try {
            LaunchTool(*remote, tool);
            ADD_FAILURE() << c.status;
        } catch (const CError& e) {
            EXPECT_EQ(e.GetCode(), c.code) << c.status;
        }
        EXPECT_EQ(browser.downloads, 1);
    }
}

TEST(PageToolTest, LocalFilesAreNotFetched) {
    TempDir dir;
    ModelWorld world;
    StubBrowserControl browser;
    CGlobalInstall<IBrowserControl> install(g_theBrowserControl, browser);
    browser.status = 404;
    browser.fileName = dir.Write("site/index.htm", "<html>");
    // The stub would answer 404, yet the launch still reaches the tool and no download happens. So
    // a file-scheme page skips the fetch entirely.
    CPage* local = world.Start("file://" + dir.File("site/index.htm"));
    ASSERT_EQ(local->GetOwnLink()->GetScheme(), kSchemeFile);
    try {
        LaunchTool(*local, dir.Write("not-a-program", "x"));
        ADD_FAILURE();
    } catch (const CError& e) {
        EXPECT_EQ(e.GetCode(), 5u);
    }
    EXPECT_EQ(browser.downloads, 0);
}

} // namespace
