// The program itself, run as the scheduler runs it: no display, its own
// settings and temporary folders, the exit status and stderr checked.
#include "harness/TempDir.h"
#include "shell/SiteFileLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kProgram = std::string(ZELVARO_DATA_ROOT) + "/zelvaro";

struct RunResult {
    int status = -1;
    std::string err;
};

// Runs the program with args under a fresh home, settings and temporary
// folder and no display.
RunResult RunProgram(const TempDir& home, const std::vector<std::string>& args) {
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
    const std::string errFile = home.File("stderr.txt");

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
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    RunResult run;
    if (posix_spawn(&pid, kProgram.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.err = ReadFileBytes(errFile);
    return run;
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

} // namespace
