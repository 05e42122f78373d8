/*
 * Tests the shared global g_theLog. The fixture points it at a file in a fresh temporary folder,
 * then stops it and clears the path after each test, so no state carries over through the global
 * object. The tests cover the mask set by StartLogging, truncation on restart, recognising the
 * command-line switch, a path that cannot be opened, and concurrent writers.
 */
#include "foundation/Log.h"
#include "harness/TempDir.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { g_theLog.SetFilePath(dir.File("Quorb.log")); }
    void TearDown() override {
        g_theLog.StopLogging();
        g_theLog.SetFilePath({});
    }
    std::string Contents() const { return ReadFileBytes(dir.File("Quorb.log")); }
    TempDir dir;
};

TEST_F(LogTest, StartTwiceKeepsFileStopThenStartTruncates) {
    g_theLog.StartLogging(LOG_CRAWL);
    g_theLog.Printf(LOG_CRAWL, "first %d\n", 1);
    // Starting again while logging keeps appending to the same file and widens the mask.
    g_theLog.StartLogging(LOG_CRAWL | LOG_PARSE);
    g_theLog.Printf(LOG_PARSE, "second\n");
    EXPECT_EQ(Contents(), "first 1\nsecond\n");
    g_theLog.StopLogging();
    EXPECT_EQ(g_theLog.GetMask(), 0u);
    // The mask is 0 after StopLogging, so this entry is filtered out. The next start then
    // truncates the file.
    g_theLog.Printf(LOG_CRAWL, "dropped\n");
    g_theLog.StartLogging(LOG_CRAWL);
    g_theLog.Printf(LOG_CRAWL, "third\n");
    EXPECT_EQ(Contents(), "third\n");
}

TEST_F(LogTest, MaskFiltersAndErrorsCarryTheBannerOnTheirLine) {
    g_theLog.StartLogging(LOG_PERF);
    // LOG_ERROR is outside the mask, so error entries are filtered like any other kind.
    g_theLog.Printf(LOG_ERROR, "not written\n");
    g_theLog.Printf(LOG_PERF, "timing\n");
    g_theLog.StartLogging(LOG_ERROR);
    g_theLog.Printf(LOG_ERROR, "broken %s\n", "thing");
    EXPECT_EQ(Contents(), "timing\n************ERROR************broken thing\n");
}

TEST_F(LogTest, SwitchIsAWholeArgumentInAnyCase) {
    struct Case {
        const char* arg;
        bool on;
    } cases[] = {{"/LOG", true},
                 {"/log", true},
                 {"-log", true},
                 {"--LOG", true},
                 {"/var/log", false},
                 {"/LOGS", false},
                 {"http://x/login", false},
                 {"site.site", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CLog::IsLogSwitch(c.arg), c.on) << c.arg;

    // "/var/log/site.site" contains "log" but not as a whole argument, so logging stays off.
    g_theLog.InitLogging({"zelvaro", "/var/log/site.site"});
    EXPECT_EQ(g_theLog.GetMask(), 0u);
    g_theLog.InitLogging({"zelvaro", "--Log", "a.site"});
    // The switch turns on every mask bit. The whole command line is written as the first entry.
    EXPECT_EQ(g_theLog.GetMask(), 0xFFFFFFFFu);
    EXPECT_EQ(Contents(), "Logging enabled via command line: zelvaro --Log a.site\n");
}

TEST_F(LogTest, UnopenableFileDropsEntriesQuietly) {
    g_theLog.SetFilePath(dir.File("missing-folder/Quorb.log"));
    g_theLog.StartLogging(LOG_CRAWL);
    EXPECT_EQ(g_theLog.GetMask(), static_cast<uint32_t>(LOG_CRAWL));
    // Passes as long as Printf returns normally with no file open.
    g_theLog.Printf(LOG_CRAWL, "dropped\n");
}

TEST_F(LogTest, ConcurrentWritersProduceWholeLines) {
    g_theLog.StartLogging(LOG_CRAWL);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                g_theLog.Printf(LOG_CRAWL, "thread %d entry %d of a long enough line\n", t, i);
        });
    for (auto& th : threads)
        th.join();
    const std::string text = Contents();
    size_t lines = 0, pos = 0;
    while ((pos = text.find('\n', pos)) != std::string::npos) {
        ++lines;
        ++pos;
    }
    // 8 threads × 200 entries = 1600 lines. A write split by another thread would give a line that
    // does not start with "thread " or does not end with the tail.
    EXPECT_EQ(lines, 1600u);
    const std::string tail = "of a long enough line";
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.rfind("thread ", 0), 0u) << line;
        EXPECT_TRUE(line.ends_with(tail)) << line;
        start = end + 1;
    }
}

} // namespace
