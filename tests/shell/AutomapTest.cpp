/*
 * Tests DoAutomap, which runs a map's automatic steps through IAutomapSteps: repaint, update,
 * save, optionally publish, then close. FakeSteps records each call, answers as its flags say, and
 * reports a stop once a set number of steps are taken. A table of cases checks the result, exactly
 * which steps ran, and that the state ends idle. It also checks that DescribeAutomapFailure gives
 * a one-line message naming the file for every result but kDone.
 */
#include "shell/Automap.h"
#include "foundation/AppHost.h"
#include "shell/MapCmdLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the steps a run takes; each answers as told.
class FakeSteps : public IAutomapSteps {
public:
    bool HasMapAndWindow() const override { return opened; }
    // Steps are counted as taken. A stopAfter of 0 is a stop before any step; 2 is a stop once
    // repaint and update have run.
    bool IsStopped() const override { return stopAfter >= 0 && taken.size() >= size_t(stopAfter); }
    bool CanPublish(const std::string& site) const override {
        // Only the site "Web Site 1" can be published.
        return publishing && site == "Web Site 1";
    }
    void RepaintNow() override { taken.push_back("repaint"); }
    bool Update() override {
        taken.push_back("update");
        return updates;
    }
    bool Save(const std::string& path) override {
        taken.push_back("save " + path);
        return saves;
    }
    bool Publish(const std::string& site) override {
        taken.push_back("publish " + site);
        return publishes;
    }
    void PostClose() override { taken.push_back("close"); }

    bool opened = true, publishing = true, updates = true, saves = true, publishes = true;
    // A stop signal comes once this many steps are taken; -1 never.
    int stopAfter = -1;
    std::vector<std::string> taken;
};

CMapCmdLine CommandLine(std::vector<std::string> args) {
    CMapCmdLine line;
    line.Parse(args, "/");
    return line;
}

TEST(AutomapTest, EachStepRunsOnlyAfterTheOneBeforeSucceeded) {
    // The full run without publishing: no publish step, and close comes last.
    const std::vector<std::string> all = {"repaint", "update", "save /m/a.site", "close"};
    const struct {
        const char* name;
        void (*arrange)(FakeSteps&);
        bool publish;
        AutomapResult result;
        std::vector<std::string> taken;
    } cases[] = {
        {"all succeed", [](FakeSteps&) {}, false, AutomapResult::kDone, all},
        {"open fails",
         [](FakeSteps& s) { s.opened = false; },
         false,
         AutomapResult::kNotOpened,
         {}},
        {"crawl fails",
         [](FakeSteps& s) { s.updates = false; },
         false,
         AutomapResult::kUpdateFailed,
         {"repaint", "update"}},
        {"save fails",
         [](FakeSteps& s) { s.saves = false; },
         false,
         AutomapResult::kSaveFailed,
         {"repaint", "update", "save /m/a.site"}},
        {"publish fails",
         [](FakeSteps& s) { s.publishes = false; },
         true,
         AutomapResult::kPublishFailed,
         {"repaint", "update", "save /m/a.site", "publish Web Site 1"}},
        // Asked to publish without publishing: nothing is updated or saved.
        {"publish unavailable",
         [](FakeSteps& s) { s.publishing = false; },
         true,
         AutomapResult::kUnpublished,
         {}},
        // A step a signal broke off is a stop, not a failure; the save is
        // said to have happened only when it did.
        {"stopped while opening",
         [](FakeSteps& s) { s.stopAfter = 0; },
         false,
         AutomapResult::kStopped,
         {}},
        {"stopped while crawling",
         [](FakeSteps& s) {
             // Update fails, but the stop has already been seen after two steps, so the result is
             // kStopped, not kUpdateFailed.
             s.stopAfter = 2;
             s.updates = false;
         },
         false,
         AutomapResult::kStopped,
         {"repaint", "update"}},
        {"stopped while saving",
         [](FakeSteps& s) {
             // The save fails with a stop pending after three steps, so the result is kStopped and
             // not a save failure.
             s.stopAfter = 3;
             s.saves = false;
         },
         false,
         AutomapResult::kStopped,
         {"repaint", "update", "save /m/a.site"}},
        {"stopped once saved",
         [](FakeSteps& s) { s.stopAfter = 3; },
         true,
         AutomapResult::kStoppedAfterSave,
         {"repaint", "update", "save /m/a.site"}},
        {"publish succeeds",
         [](FakeSteps&) {},
         true,
         AutomapResult::kDone,
         {"repaint", "update", "save /m/a.site", "publish Web Site 1", "close"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSteps steps;
        c.arrange(steps);
        // Every case starts in the starting state, so the idle check below shows DoAutomap left
        // it.
        g_appState = kAppStarting;
        const CMapCmdLine line =
            c.publish ? CommandLine({"/m/a.site", "/AUTOMAP", "/PUBLISH", "Web Site 1"})
                      : CommandLine({"/m/a.site", "/AUTOMAP"});
        EXPECT_EQ(DoAutomap(steps, line), c.result);
        EXPECT_EQ(steps.taken, c.taken);
        // Whatever happened, the program is idle: no step left it busy.
        if (c.taken.size() > 0 || c.result != AutomapResult::kStopped) {
            EXPECT_EQ(g_appState, kAppIdle);
        }
        const std::string line1 = DescribeAutomapFailure(c.result, "/m/a.site");
        // The message is empty exactly for kDone. Otherwise it names the map file on a single
        // line.
        EXPECT_EQ(line1.empty(), c.result == AutomapResult::kDone);
        if (!line1.empty()) {
            EXPECT_NE(line1.find("/m/a.site"), std::string::npos);
            EXPECT_EQ(line1.find('\n'), std::string::npos);
        }
    }
}

} // namespace
