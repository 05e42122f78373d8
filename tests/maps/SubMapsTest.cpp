/*
 * Tests SaveSubMap, which names sub-map pages mapN.htm beside the root map page, passes each path
 * to the save callback and reports a status line.
 */
#include "maps/SubMaps.h"

#include "foundation/Prefs.h"
#include "support/RecordingAppHost.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

TEST(SubMaps, AreNumberedBesideTheRootPageAndStopTwelveDeep) {
    RecordingAppHost host;
    CPrefs prefs{"sub-map-test"};
    CGlobalInstall<CPrefs> install(g_thePrefs, prefs);
    std::vector<std::string> saved;
    const auto save = [&](const std::string& path) { saved.push_back(path); };

    EXPECT_TRUE(SaveSubMap("/m/Map1/map.htm", 1, 0, save));
    EXPECT_TRUE(SaveSubMap("/m/Map1/map.htm", 2, 12, save));
    // Depth 12 is still saved, depth 13 returns false and never calls save.
    EXPECT_FALSE(SaveSubMap("/m/Map1/map.htm", 3, 13, save));
    EXPECT_EQ(saved, (std::vector<std::string>{"/m/Map1/map1.htm", "/m/Map1/map2.htm"}));
    ASSERT_FALSE(host.Statuses().empty());
    EXPECT_EQ(host.Statuses().back().second, "Saving map2.htm");

    const auto failing = [](const std::string&) { throw std::runtime_error("disk full"); };
    // An exception from the callback passes through SaveSubMap.
    EXPECT_THROW(SaveSubMap("/m/Map1/map.htm", 4, 1, failing), std::runtime_error);
}
