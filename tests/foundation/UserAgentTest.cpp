#include "foundation/UserAgent.h"

#include "foundation/Prefs.h"
#include "harness/TempDir.h"
#include "support/RecordingAppHost.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

namespace {

// GetUserAgent picks the program's own name and version or a fixed Firefox string by mode. A user
// agent supplied by the host's browser engine wins for every mode tried. With no argument, the
// mode comes from the installed preferences.
TEST(UserAgentTest, Modes) {
    RecordingAppHost host;
    const std::string own = std::string("Zelvaro/") + ZELVARO_VERSION;
    const std::string firefox = "Mozilla/5.0 (Windows; U; Windows NT 5.1; en-US; rv:1.9.0.5) "
                                "Gecko/2008120122 Firefox/3.0.5";
    EXPECT_EQ(GetUserAgent(0), own); // no browser engine
    // Mode 1 also gives the program's own string, and only mode 2 gives the Firefox one.
    EXPECT_EQ(GetUserAgent(1), own);
    EXPECT_EQ(GetUserAgent(2), firefox);

    host.userAgent = "Mozilla/5.0 QtWebEngine";
    EXPECT_EQ(GetUserAgent(0), host.userAgent);
    EXPECT_EQ(GetUserAgent(7), host.userAgent);
    // Without installed preferences, the no-argument call uses mode 0.
    EXPECT_EQ(GetUserAgent(), host.userAgent); // no settings: mode 0

    TempDir dir;
    ScopedEnv data("XDG_DATA_HOME", dir.Path().c_str());
    CPrefs prefs("agent.example");
    CGlobalInstall<CPrefs> install(g_thePrefs, prefs);
    // The host's engine string is still set here, yet mode 2 from the preferences gives the
    // Firefox string.
    prefs.UserAgent = 2;
    EXPECT_EQ(GetUserAgent(), firefox);
}

} // namespace
