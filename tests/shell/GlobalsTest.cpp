// The program's global objects, built as main() builds them.
#include "shell/Globals.h"
#include "harness/TempDir.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

namespace {

// The settings make the current map style while they are built, so the map
// kinds must be registered before them.
TEST(GlobalsTest, TheSettingsHoldTheDefaultMapStyle) {
    TempDir home;
    ScopedEnv config("XDG_CONFIG_HOME", (home.Path() / "config").c_str());
    CGlobals globals({"zelvaro"});
    const IPrefsStyle* style = globals.Prefs().GetCurrentStyle();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->GetStyleId(), static_cast<int>(globals.Prefs().DefaultStyle));
}

} // namespace
