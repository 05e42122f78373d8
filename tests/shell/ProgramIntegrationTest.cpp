// The program itself, run as the scheduler runs it: no display, its own
// settings and temporary folders, the exit status and stderr checked.
#include "harness/LoopbackServer.h"
#include "harness/TempDir.h"
#include "platform/RegistryStore.h"
#include "shell/PublishSites.h"
#include "shell/Publisher.h"
#include "shell/SiteFileLock.h"
#include "site/Web.h"
#include "support/ProgramWorld.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(ZELVARO_DATA_ROOT) + "/zelvaro";

struct RunResult {
    int status = -1;
    std::string err;
};

// A run of the program that has not been waited for.
struct Started {
    pid_t pid = -1;
    std::string errFile;
};

// Starts the program with args under a fresh home, settings and temporary
// folder and no display; its stderr goes to errName in home.
Started StartProgram(const TempDir& home, const std::vector<std::string>& args,
                     const std::string& errName = "stderr.txt") {
    const std::vector<std::string> dropped = {
        "DISPLAY=",         "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=", "HOME=",
        "XDG_CONFIG_HOME=", "XDG_DATA_HOME=",   "TMPDIR=",          "XDG_RUNTIME_DIR="};
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (std::none_of(dropped.begin(), dropped.end(),
                         [&text](const std::string& name) { return text.starts_with(name); }))
            env.push_back(text);
    }
    fs::create_directories(home.Path() / "tmp");
    env.push_back("HOME=" + home.Path().string());
    env.push_back("XDG_CONFIG_HOME=" + (home.Path() / "config").string());
    env.push_back("XDG_DATA_HOME=" + (home.Path() / "data").string());
    env.push_back("TMPDIR=" + (home.Path() / "tmp").string());
    Started started;
    started.errFile = home.File(errName);

    std::vector<char*> argv{const_cast<char*>(kProgram.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, started.errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawn(&started.pid, kProgram.c_str(), &actions, nullptr, argv.data(), envp.data()) !=
        0)
        started.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return started;
}

RunResult WaitForProgram(const Started& started) {
    RunResult run;
    if (started.pid > 0) {
        int status = 0;
        waitpid(started.pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    run.err = ReadFileBytes(started.errFile);
    return run;
}

RunResult RunProgram(const TempDir& home, const std::vector<std::string>& args) {
    return WaitForProgram(StartProgram(home, args));
}

// Lines of stderr that are the program's own, warnings (running as root in
// a container) and Qt's chatter aside.
std::vector<std::string> OwnLines(const std::string& err) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < err.size()) {
        const std::size_t end = err.find('\n', at);
        const std::string line = err.substr(at, end == std::string::npos ? end : end - at);
        if (line.starts_with("zelvaro:") && !line.starts_with("zelvaro: warning:"))
            lines.push_back(line);
        at = end == std::string::npos ? err.size() : end + 1;
    }
    return lines;
}

bool RunFoldersLeft(const TempDir& home) {
    for (const auto& entry : fs::directory_iterator(home.Path() / "tmp"))
        if (entry.path().filename().string().starts_with("Zelvaro"))
            return true;
    return false;
}

TEST(ProgramTest, ABadCommandLineForAnUnattendedRunExitsWithTwo) {
    TempDir home;
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"/AUTOMAP"}, "needs the site file"},
        {{home.File("a.site"), "--automap", "/PUBLISH"}, "publishing site"},
        {{home.File("a.site"), home.File("b.site"), "-AutoMap"}, "more than one file"},
        {{home.File("a.htm"), "/AUTOMAP"}, "needs a site file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const RunResult run = RunProgram(home, c.args);
        EXPECT_EQ(run.status, 2) << run.err;
        const std::vector<std::string> lines = OwnLines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    }
}

TEST(ProgramTest, ASiteFileThatDoesNotOpenFailsAndStaysByteIdentical) {
    TempDir home;
    const std::string bytes = "not a site file\r\n\x00\x01 at all";
    const std::string site = home.Write("broken.site", bytes);
    const RunResult run = RunProgram(home, {site, "/AUTOMAP"});
    EXPECT_EQ(run.status, 1) << run.err;
    const std::vector<std::string> lines = OwnLines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find(site), std::string::npos) << lines[0];
    EXPECT_EQ(ReadFileBytes(site), bytes);
    EXPECT_FALSE(fs::exists(site + ".lock"));
    EXPECT_FALSE(RunFoldersLeft(home));
}

TEST(ProgramTest, ASecondRunOnTheSameFileIsTurnedAway) {
    TempDir home;
    const std::string site = home.Write("busy.site", "whatever is there");
    CSiteFileLock held;
    std::string problem;
    ASSERT_TRUE(held.Acquire(site, problem)) << problem;
    const RunResult run = RunProgram(home, {site, "/AUTOMAP"});
    EXPECT_EQ(run.status, 1) << run.err;
    const std::vector<std::string> lines = OwnLines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("another run"), std::string::npos) << lines[0];
    EXPECT_EQ(ReadFileBytes(site), "whatever is there");
}

// A server whose page a.htm answers only after delayMs, so that a run can
// be caught in the middle of its crawl.
struct SlowSite {
    SlowSite() {
        server.On("/",
                  LoopbackReply{200, "text/html", {}, "<title>Home</title><a href=a.htm>A</a>"});
        server.On("/a.htm", [this](const LoopbackRequest&) {
            LoopbackReply reply{200, "text/html", {}, "<title>A</title>"};
            reply.delayMs = delayMs;
            return reply;
        });
    }
    // Waits (at most a minute) until a.htm was asked for count times.
    bool WaitForRequests(size_t count) const {
        for (int i = 0; i < 600 && server.RequestCount("/a.htm") < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return server.RequestCount("/a.htm") >= count;
    }
    std::atomic<int> delayMs{0};
    LoopbackServer server;
};

// Makes the site file with the program's own layers, settings in home.
void MakeSiteFile(const TempDir& home, const std::string& start, const std::string& site) {
    ProgramWorld world(home.Path());
    ASSERT_TRUE(world.MakeSiteFile(start, site)) << start;
}

TEST(ProgramTest, AnUnattendedRunUpdatesTheSiteFileAndWritesItsMap) {
    TempDir home;
    const fs::path folder = home.Path() / "site";
    const std::string start = WriteFixtureSite(folder);
    const std::string site = home.File("local.site");
    MakeSiteFile(home, "file://" + start, site);
    const fs::path mapFolder = home.Path() / "local";
    fs::remove_all(mapFolder);
    // A new page behind a changed start page.
    home.Write("site/c.htm", "<title>C</title>");
    home.Write("site/index.htm", ReadFileBytes(start) + "<a href=\"c.htm\">C</a>");
    fs::last_write_time(start, fs::file_time_type::clock::now() + std::chrono::hours(1));

    const RunResult run = RunProgram(home, {site, "/AUTOMAP"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(OwnLines(run.err).empty()) << run.err;
    EXPECT_TRUE(fs::is_regular_file(mapFolder / "map.htm"));
    EXPECT_TRUE(fs::is_regular_file(mapFolder / "map.png"));
    EXPECT_FALSE(fs::exists(site + ".lock"));
    EXPECT_FALSE(RunFoldersLeft(home));

    ProgramWorld world(home.Path());
    ASSERT_TRUE(world.doc.OnOpenDocument(site));
    EXPECT_EQ(g_theWeb->CountPages(), 4);
}

TEST(ProgramTest, ARefusedStartServerFailsTheRunAndLeavesTheSiteFileByteIdentical) {
    TempDir home;
    const std::string site = home.File("gone.site");
    {
        SlowSite gone;
        MakeSiteFile(home, gone.server.Url("/"), site);
    }
    const std::string bytes = ReadFileBytes(site);
    ASSERT_FALSE(bytes.empty());

    const RunResult run = RunProgram(home, {site, "/AUTOMAP"});
    EXPECT_EQ(run.status, 1) << run.err;
    const std::vector<std::string> lines = OwnLines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("update failed"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(site), std::string::npos) << lines[0];
    EXPECT_EQ(ReadFileBytes(site), bytes);
    EXPECT_FALSE(RunFoldersLeft(home));
}

TEST(ProgramTest, OfTwoRunsAtOnceOnOneFileTheSecondIsTurnedAway) {
    TempDir home;
    SlowSite slow;
    const std::string site = home.File("slow.site");
    MakeSiteFile(home, slow.server.Url("/"), site);
    const size_t made = slow.server.RequestCount("/a.htm");
    slow.delayMs = 3000;

    const Started first = StartProgram(home, {site, "/AUTOMAP"}, "first.txt");
    ASSERT_TRUE(slow.WaitForRequests(made + 1));
    const RunResult second = RunProgram(home, {site, "/AUTOMAP"});
    const RunResult done = WaitForProgram(first);
    EXPECT_EQ(second.status, 1) << second.err;
    const std::vector<std::string> lines = OwnLines(second.err);
    ASSERT_EQ(lines.size(), 1u) << second.err;
    EXPECT_NE(lines[0].find("another run"), std::string::npos) << lines[0];
    EXPECT_EQ(done.status, 0) << done.err;

    ProgramWorld world(home.Path());
    ASSERT_TRUE(world.doc.OnOpenDocument(site));
    EXPECT_EQ(g_theWeb->CountPages(), 2);
}

TEST(ProgramTest, SigtermDuringTheCrawlEndsTheRunWithoutSaving) {
    TempDir home;
    SlowSite slow;
    const std::string site = home.File("stopped.site");
    MakeSiteFile(home, slow.server.Url("/"), site);
    const std::string bytes = ReadFileBytes(site);
    const size_t made = slow.server.RequestCount("/a.htm");
    slow.delayMs = 30000;

    const Started run = StartProgram(home, {site, "/AUTOMAP"});
    ASSERT_TRUE(slow.WaitForRequests(made + 1));
    ::kill(run.pid, SIGTERM);
    const RunResult stopped = WaitForProgram(run);
    EXPECT_EQ(stopped.status, 1) << stopped.err;
    const std::vector<std::string> lines = OwnLines(stopped.err);
    ASSERT_EQ(lines.size(), 1u) << stopped.err;
    EXPECT_NE(lines[0].find("signal"), std::string::npos) << lines[0];
    EXPECT_EQ(ReadFileBytes(site), bytes);
    EXPECT_FALSE(fs::exists(site + ".lock"));
    EXPECT_FALSE(RunFoldersLeft(home));
}

TEST(ProgramTest, AnUnattendedRunPublishesToANamedSiteAndReportsAFailedPost) {
    TempDir home;
    const std::string start = WriteFixtureSite(home.Path() / "site");
    const std::string site = home.File("local.site");
    MakeSiteFile(home, "file://" + start, site);
    {
        RegistryStore store(home.File("config/Tessarin/Zelvaro.reg"));
        CPublishSites sites(&store);
        ASSERT_EQ(sites.Save({"Web Site 1", "file://" + home.File("published"), "", ""}), 0u);
        ASSERT_EQ(sites.Save({"Read only", "file:///proc/zelvaro-publish", "", ""}), 0u);
    }

    const RunResult run = RunProgram(home, {site, "/AUTOMAP", "/PUBLISH", "web site 1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(OwnLines(run.err).empty()) << run.err;
    std::vector<std::string> mapFiles, published;
    ASSERT_TRUE(CPublisher::ListFiles(home.File("local"), mapFiles));
    ASSERT_TRUE(CPublisher::ListFiles(home.File("published"), published));
    EXPECT_FALSE(mapFiles.empty());
    ASSERT_EQ(published, mapFiles);
    for (const std::string& file : mapFiles)
        EXPECT_EQ(ReadFileBytes(home.File("published/" + file)),
                  ReadFileBytes(home.File("local/" + file)))
            << file;

    // A site nobody set up stops the run before the site file is touched.
    const std::string bytes = ReadFileBytes(site);
    const RunResult unknown = RunProgram(home, {site, "/AUTOMAP", "/PUBLISH", "Nowhere"});
    EXPECT_EQ(unknown.status, 1) << unknown.err;
    std::vector<std::string> lines = OwnLines(unknown.err);
    ASSERT_EQ(lines.size(), 1u) << unknown.err;
    EXPECT_NE(lines[0].find("\"Nowhere\""), std::string::npos) << lines[0];
    EXPECT_EQ(ReadFileBytes(site), bytes);

    const RunResult failed = RunProgram(home, {site, "/AUTOMAP", "/PUBLISH", "Read only"});
    EXPECT_EQ(failed.status, 1) << failed.err;
    lines = OwnLines(failed.err);
    ASSERT_EQ(lines.size(), 1u) << failed.err;
    EXPECT_NE(lines[0].find("\"Read only\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(" at " + mapFiles.front()), std::string::npos) << lines[0];
    EXPECT_FALSE(fs::exists(site + ".lock"));
    EXPECT_FALSE(RunFoldersLeft(home));
}

} // namespace
