/*
 * Tests for three pieces of a headless run. RemoveStaleRunFolders removes the temporary folders
 * left by runs that have ended. CSiteFileLock locks a site file by the file itself rather than its
 * name. CStopSignals turns signals into callbacks run from the Qt event loop.
 */
#include "harness/TempDir.h"
#include "shell/SiteFileLock.h"
#include "shell/StaleRunFolders.h"
#include "shell/StopSignals.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The pid of a process that has ended (and been reaped).
pid_t DeadPid() {
    // The child exits at once and the parent reaps it, so the returned pid names no running
    // process.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

TEST(StaleRunFoldersTest, OnlyFoldersOfEndedRunsOfThisUserGo) {
    TempDir temp;
    const fs::path root = temp.Path();
    const std::string dead = std::to_string(DeadPid());
    // The parent of the test process is alive for the whole test, which makes its pid a live one.
    const std::string alive = std::to_string(::getppid());
    // The names cover the dead pid alone and with a dash suffix, a live pid, this process's own
    // pid, extra characters after the pid with no dash, no pid at all, and another prefix.
    for (const std::string& name :
         {"Zelvaro" + dead, "Zelvaro" + dead + "-a1B2c3", "Zelvaro" + alive,
          "Zelvaro" + std::to_string(::getpid()), "Zelvaro" + dead + "x", std::string("Zelvarox"),
          "Other" + dead})
        fs::create_directories(root / name / "Thumbnails");
    // A regular file and a link whose names match the pattern must be left alone, because only
    // folders qualify.
    std::ofstream(root / ("Zelvaro" + dead + "-file")) << "not a folder";
    fs::create_directory_symlink(root / "Other", root / ("Zelvaro" + dead + "-link"));

    // Exactly two go: "Zelvaro<dead>" and "Zelvaro<dead>-a1B2c3".
    EXPECT_EQ(RemoveStaleRunFolders(root.string(), {}), 2);
    EXPECT_FALSE(fs::exists(root / ("Zelvaro" + dead)));
    EXPECT_FALSE(fs::exists(root / ("Zelvaro" + dead + "-a1B2c3")));
    for (const std::string& kept : {"Zelvaro" + alive, "Zelvaro" + std::to_string(::getpid()),
                                    "Zelvaro" + dead + "x", std::string("Zelvarox"), "Other" + dead,
                                    "Zelvaro" + dead + "-file", "Zelvaro" + dead + "-link"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(root / kept))) << kept;
}

TEST(StaleRunFoldersTest, AKeptRestartStateSurvives) {
    TempDir temp;
    const fs::path folder = temp.Path() / ("Zelvaro" + std::to_string(DeadPid()));
    fs::create_directories(folder);
    // The second argument names a site file inside the stale folder, and a folder holding that
    // kept restart state is not removed.
    EXPECT_EQ(RemoveStaleRunFolders(temp.Path().string(), (folder / "Map1.site").string()), 0);
    EXPECT_TRUE(fs::exists(folder));
}

TEST(SiteFileLockTest, EveryNameOfOneFileSharesItsLock) {
    TempDir temp;
    const fs::path site = temp.Path() / "a.site";
    std::ofstream(site) << "site";
    fs::create_symlink(site, temp.Path() / "link.site");
    fs::create_hard_link(site, temp.Path() / "hard.site");
    // A name of 255 bytes, the longest a folder entry takes.
    const fs::path longName = temp.Path() / (std::string(250, 'n') + ".site");
    std::ofstream(longName) << "site";
    std::ofstream(temp.Path() / "b.site") << "site";

    CSiteFileLock first;
    std::string problem;
    ASSERT_TRUE(first.Acquire(site.string(), problem)) << problem;
    for (const char* name : {"a.site", "link.site", "hard.site"}) {
        CSiteFileLock second;
        // The same file reached through its own name, a symlink or a hard link is refused, and the
        // message says it is held by another run.
        EXPECT_FALSE(second.Acquire((temp.Path() / name).string(), problem)) << name;
        EXPECT_NE(problem.find("another run"), std::string::npos) << problem;
    }
    // Locks on other files are independent of the held one.
    for (const fs::path& other : {temp.Path() / "b.site", longName}) {
        CSiteFileLock lock;
        EXPECT_TRUE(lock.Acquire(other.string(), problem)) << problem;
    }
    // After Release the file can be locked again, here through the symlink.
    first.Release();
    CSiteFileLock again;
    EXPECT_TRUE(again.Acquire((temp.Path() / "link.site").string(), problem)) << problem;
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 5);
}

TEST(SiteFileLockTest, WhatIsNoRegularFileIsRefusedAtOnce) {
    TempDir temp;
    const std::string fifo = (temp.Path() / "fifo.site").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(temp.Path() / "folder.site");
    for (const std::string& path : {fifo, (temp.Path() / "folder.site").string(),
                                    std::string("/nonexistent-folder/x/a.site")}) {
        CSiteFileLock lock;
        std::string problem;
        EXPECT_FALSE(lock.Acquire(path, problem)) << path;
        EXPECT_NE(problem.find(path), std::string::npos) << problem;
    }
}

TEST(StopSignalsTest, EachSignalReachesTheEventLoop) {
    std::vector<int> received;
    {
        // Both signals are raised in this thread, but the callback runs only once the event loop
        // processes them. The loop is pumped every 5 ms for up to 10 s, and the received order
        // must match the raise order.
        CStopSignals stopSignals([&](int signal) { received.push_back(signal); });
        ::raise(SIGTERM);
        ::raise(SIGHUP);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (received.size() < 2 && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // The check comes after the block so CStopSignals has been destroyed first.
    EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGHUP}));
}

} // namespace
