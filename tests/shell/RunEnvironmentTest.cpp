// What every run sets up before the Qt application exists.
#include "shell/RunEnvironment.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// On OpenGL, the grabs of hidden views that make page pictures kept the
// window's frames from a real display for a whole crawl; a backend the
// user chose is kept.
TEST(RunEnvironmentTest, TheBrowserSceneIsDrawnInSoftwareUnlessTheUserChose) {
    const struct {
        const char* chosen;
        const char* used;
    } cases[] = {{nullptr, "software"}, {"rhi", "rhi"}};
    for (const auto& c : cases) {
        const ScopedEnv backend("QT_QUICK_BACKEND", c.chosen);
        const ScopedEnv sandbox("QTWEBENGINE_DISABLE_SANDBOX", "1");
        EXPECT_FALSE(PrepareRunEnvironment({}));
        EXPECT_STREQ(std::getenv("QT_QUICK_BACKEND"), c.used);
    }
}

} // namespace
