#include "harness/TempDir.h"
#include "shell/SiteFileLock.h"
#include "shell/StaleRunFolders.h"
#include "shell/StopSignals.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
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
    const std::string alive = std::to_string(::getppid());
    for (const std::string& name :
         {"Zelvaro" + dead, "Zelvaro" + dead + "-a1B2c3", "Zelvaro" + alive,
          "Zelvaro" + std::to_string(::getpid()), "Zelvaro" + dead + "x", std::string("Zelvarox"),
          "Other" + dead})
        fs::create_directories(root / name / "Thumbnails");
    std::ofstream(root / ("Zelvaro" + dead + "-file")) << "not a folder";
    fs::create_directory_symlink(root / "Other", root / ("Zelvaro" + dead + "-link"));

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
    EXPECT_EQ(RemoveStaleRunFolders(temp.Path().string(), (folder / "Map1.site").string()), 0);
    EXPECT_TRUE(fs::exists(folder));
}

TEST(SiteFileLockTest, ASecondRunOnTheSameFileIsRefused) {
    TempDir temp;
    const std::string site = (temp.Path() / "a.site").string();
    CSiteFileLock first;
    std::string problem;
    ASSERT_TRUE(first.Acquire(site, problem)) << problem;
    CSiteFileLock second;
    EXPECT_FALSE(second.Acquire(site, problem));
    EXPECT_NE(problem.find("another run"), std::string::npos) << problem;
    // Another file is free.
    CSiteFileLock other;
    EXPECT_TRUE(other.Acquire((temp.Path() / "b.site").string(), problem)) << problem;
    first.Release();
    EXPECT_FALSE(fs::exists(site + ".lock"));
    EXPECT_TRUE(second.Acquire(site, problem)) << problem;
}

TEST(SiteFileLockTest, AMissingFolderIsAProblemNotACrash) {
    CSiteFileLock lock;
    std::string problem;
    EXPECT_FALSE(lock.Acquire("/nonexistent-folder/x/a.site", problem));
    EXPECT_FALSE(problem.empty());
}

TEST(StopSignalsTest, EachSignalReachesTheEventLoop) {
    std::vector<int> received;
    {
        CStopSignals stopSignals([&](int signal) { received.push_back(signal); });
        ::raise(SIGTERM);
        ::raise(SIGHUP);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (received.size() < 2 && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGHUP}));
}

} // namespace
