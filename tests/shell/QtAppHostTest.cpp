#include "foundation/AppHost.h"
#include "shell/MessagePump.h"
#include "support/ShellTestHost.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Runs f on a thread of its own and waits for it.
template <typename F>
void OnWorker(F f) {
    std::thread worker(f);
    worker.join();
}

void DeliverQueued() {
    g_appState = kAppCrawling;
    QCoreApplication::processEvents();
}

TEST(QtAppHostTest, OnlyTheApplicationThreadIsTheUiThread) {
    ShellTestHost host;
    EXPECT_TRUE(host.IsUiThread());
    bool workerIsUi = true;
    OnWorker([&] { workerIsUi = host.IsUiThread(); });
    EXPECT_FALSE(workerIsUi);
}

TEST(QtAppHostTest, ProgressOutsideZeroToHundredIsIgnored) {
    ShellTestHost host;
    for (int pos : {-1, 101, 0, 100, 42})
        host.SetProgress(pos, 0);
    EXPECT_EQ(host.frame.progress, (std::vector<int>{0, 100, 42}));
}

TEST(QtAppHostTest, WorkerUpdatesArriveOnlyWhenTheUiThreadRuns) {
    ShellTestHost host;
    OnWorker([&] {
        host.SetProgress(30, 7);
        host.SetStatusText(0, "Analyzing");
    });
    EXPECT_TRUE(host.frame.progress.empty());
    EXPECT_TRUE(host.frame.texts.empty());
    DeliverQueued();
    EXPECT_EQ(host.frame.progress, std::vector<int>{30});
    EXPECT_EQ(host.frame.pageItems, std::vector<int>{7});
    EXPECT_EQ(host.frame.texts, (std::vector<std::pair<int, std::string>>{{0, "Analyzing"}}));
}

TEST(QtAppHostTest, DirectProgressDropsOlderQueuedUpdates) {
    ShellTestHost host;
    OnWorker([&] { host.SetProgress(30, 0); });
    host.SetProgress(50, 0);
    DeliverQueued();
    EXPECT_EQ(host.frame.progress, std::vector<int>{50});
}

TEST(QtAppHostTest, QueuedProgressKeepsTheNewerQueuedOnes) {
    ShellTestHost host;
    OnWorker([&] {
        host.SetProgress(10, 0);
        host.SetStatusText(0, "later");
        host.SetProgress(20, 0);
    });
    DeliverQueued();
    EXPECT_EQ(host.frame.progress, (std::vector<int>{10, 20}));
    EXPECT_EQ(host.frame.texts, (std::vector<std::pair<int, std::string>>{{0, "later"}}));
}

TEST(QtAppHostTest, TwoQueuedTextsBothShowTheSecond) {
    ShellTestHost host;
    OnWorker([&] {
        host.SetStatusText(0, "first");
        host.SetStatusText(0, "second");
    });
    DeliverQueued();
    EXPECT_EQ(host.frame.texts,
              (std::vector<std::pair<int, std::string>>{{0, "second"}, {0, "second"}}));
}

TEST(QtAppHostTest, DirectTextIsNotOverwrittenByAnOlderQueuedOne) {
    ShellTestHost host;
    OnWorker([&] { host.SetStatusText(0, "old"); });
    host.SetStatusText(0, "new");
    DeliverQueued();
    EXPECT_EQ(host.frame.texts.back(), std::make_pair(0, std::string("new")));
}

TEST(QtAppHostTest, QueuedTextIsCutWithoutSplittingACharacter) {
    ShellTestHost host;
    // 509 ASCII bytes and a two-byte letter that would end at byte 511.
    const std::string text = std::string(509, 'a') + "\xC3\xA9" + "tail";
    OnWorker([&] { host.SetStatusText(0, text); });
    DeliverQueued();
    ASSERT_EQ(host.frame.texts.size(), 1u);
    EXPECT_EQ(host.frame.texts[0].second, std::string(509, 'a'));
}

TEST(QtAppHostTest, FlushDropsEverythingQueued) {
    ShellTestHost host;
    OnWorker([&] {
        host.SetProgress(10, 3);
        host.SetStatusText(9101, "x");
    });
    FlushStatusMessages();
    DeliverQueued();
    EXPECT_TRUE(host.frame.progress.empty());
    EXPECT_TRUE(host.frame.texts.empty());
}

} // namespace
