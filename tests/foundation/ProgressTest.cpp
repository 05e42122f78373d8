/*
 * Tests the progress helpers, which keep the position and the current sub-range in globals, and
 * which report progress and status text to the application host. The host is recorded here by
 * RecordingAppHost. SetUp resets the globals to position 0 and range 0..100 because they outlive
 * each test.
 */
#include "foundation/Progress.h"
#include "support/RecordingAppHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ProgressTest : public testing::Test {
protected:
    void SetUp() override {
        g_progressPos = 0;
        g_progressRangeStart = 0;
        g_progressRangeEnd = 100;
    }
    RecordingAppHost host;
};

TEST_F(ProgressTest, SetProgressMapsIntoTheRangeAndNeverGoesBack) {
    g_progressRangeStart = 20;
    g_progressRangeEnd = 60;
    // 50 percent of 20..60 is 20 + 50*40/100 = 40.
    SetProgress(50);
    EXPECT_EQ(g_progressPos, 40);
    SetProgress(10); // 24, below what is shown
    EXPECT_EQ(g_progressPos, 40);
    // The refused step still reports, so the host sees 40 twice.
    EXPECT_EQ(host.Progress(), (std::vector<std::pair<int, int>>{{40, 0}, {40, 0}}));
}

TEST_F(ProgressTest, SetProgressRangeNarrowsWhatRemains) {
    struct Row {
        int pos, from, to, start, end, newPos;
    };
    const Row rows[] = {
        {0, 0, 50, 0, 50, 0},
        {80, 0, 50, 80, 90, 80},
        {40, 50, 100, 70, 100, 70},
    };
    // The range is not reset between rows, and each new sub-range is placed from the current
    // position. For example, at 40, the sub-range 50..100 becomes 70..100, and the position moves
    // to 70.
    for (const Row& row : rows) {
        g_progressPos = row.pos;
        SetProgressRange(row.from, row.to);
        EXPECT_EQ(g_progressRangeStart, row.start) << row.pos;
        EXPECT_EQ(g_progressRangeEnd, row.end) << row.pos;
        EXPECT_EQ(g_progressPos, row.newPos) << row.pos;
    }
    // Changing the range reports nothing to the host.
    EXPECT_TRUE(host.Progress().empty());
}

TEST_F(ProgressTest, ResetShowsZero) {
    g_progressPos = 70;
    ResetProgress();
    EXPECT_EQ(g_progressPos, 0);
    EXPECT_EQ(host.Progress(), (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST_F(ProgressTest, FormatElapsedTime) {
    // Under an hour, the format is minutes:seconds. From 3600 it is hours:minutes:seconds, hours
    // are not wrapped at 24, and a negative count shows as 00:00.
    const std::pair<int64_t, const char*> rows[] = {
        {0, "00:00"},        {59, "00:59"},       {3599, "59:59"}, {3600, "01:00:00"},
        {86399, "23:59:59"}, {90000, "25:00:00"}, {-5, "00:00"},
    };
    for (const auto& [seconds, text] : rows)
        EXPECT_EQ(FormatElapsedTime(seconds), text) << seconds;
}

TEST_F(ProgressTest, CrawlProgressEstimatesTheRemainingTime) {
    struct Row {
        int found, visited;
        int64_t elapsed;
        const char* remaining;
    };
    // The estimate scales elapsed time by the pages left. For 30000 found, 1 visited and 4 s:
    // 29999*4 = 119996 s = 33:19:56. The cases with nothing left or nothing visited show ten
    // seconds.
    const Row rows[] = {
        {10, 5, 20, "00:20"},
        {10, 10, 20, "00:10"}, // nothing left: the minimum
        {5, 0, 0, "00:10"},    // nothing visited yet
        {30000, 1, 4, "33:19:56"},
    };
    for (const Row& row : rows) {
        SetCrawlProgressText(row.found, row.visited, row.elapsed);
        const auto status = host.Statuses().back();
        EXPECT_EQ(status.first, kPaneProgressText);
        EXPECT_EQ(status.second, "Pages Found: " + std::to_string(row.found) +
                                     "  Visited: " + std::to_string(row.visited) + "  \n(about " +
                                     row.remaining + " remaining)");
    }
}

TEST_F(ProgressTest, ResourceTextsAreCutAndUnknownIdsShowNothing) {
    // An unknown resource id posts no status at all.
    SetStatusTextRes(99999, 1);
    EXPECT_TRUE(host.Statuses().empty());
    // The text before the time is 36 bytes: the euro sign straddles byte 511.
    const std::string longTime = std::string(474, '9') + "\xE2\x82\xAC";
    SetProgressTextRes(50003, 1, 1, longTime.c_str());
    const std::string shown = host.Statuses().back().second;
    EXPECT_LE(shown.size(), 511u);
    // Cutting the text to 511 bytes drops the three-byte euro sign whole instead of leaving part
    // of it, so the text ends on a '9'.
    EXPECT_EQ(shown.back(), '9');
}

} // namespace
