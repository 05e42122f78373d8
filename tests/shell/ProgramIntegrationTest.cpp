// The program itself, run as the scheduler runs it: no display, its own
// settings and temporary folders, the exit status and stderr checked.
#include "harness/LoopbackServer.h"
#include "harness/TempDir.h"
#include "platform/RegistryStore.h"
#include "shell/PublishSites.h"
#include "shell/Publisher.h"
#include "shell/SiteFileLock.h"
#include "site/model/Page.h"
#include "site/model/Web.h"
#include "support/ProgramWorld.h"
#include "support/PublishServers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

// The calling process's environment, which StartProgram copies into the child's environment after
// leaving out the variables it replaces.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The binary under test, under a data root fixed at compile time; every run spawns it, either
// directly or as the last arguments of a wrapper command.
const std::string kProgram = std::string(ZELVARO_DATA_ROOT) + "/zelvaro";

// status is the exit code, or 128 plus the signal number when a signal ended the process, and
// stays -1 when the spawn failed; err is the whole stderr file read back after the run.
struct RunResult {
    int status = -1;
    std::string err;
};

// A run of the program that has not been waited for.
struct Started {
    // -1 marks a spawn that failed; WaitForProgram then waits for nothing and only reads the
    // stderr file.
    pid_t pid = -1;
    std::string errFile;
};

// Starts the program with args under a fresh home, settings and temporary
// folder and no display; its stderr goes to errName in home. A wrapper
// command (found on PATH) runs the program as its last arguments.
Started StartProgram(const TempDir& home, const std::vector<std::string>& args,
                     const std::string& errName = "stderr.txt",
                     const std::vector<std::string>& wrapper = {}) {
    // Each prefix is matched with starts_with against a "NAME=value" entry, so the whole variable
    // is dropped even when its value is empty. The home, config, data and temporary ones are set
    // again below to folders inside home. The display ones and XDG_RUNTIME_DIR are not set again,
    // so the run has no display and no runtime folder from the session.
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
    // TMPDIR points here, and RunFoldersLeft and CountNamed list this folder after the run, so it
    // must exist before the spawn.
    fs::create_directories(home.Path() / "tmp");
    env.push_back("HOME=" + home.Path().string());
    env.push_back("XDG_CONFIG_HOME=" + (home.Path() / "config").string());
    env.push_back("XDG_DATA_HOME=" + (home.Path() / "data").string());
    env.push_back("TMPDIR=" + (home.Path() / "tmp").string());
    Started started;
    // Set before the spawn, so that even a failed spawn leaves WaitForProgram a path to read.
    started.errFile = home.File(errName);

    // The pointers point into wrapper, kProgram and args, which all outlive the spawn. The wrapper
    // words come first: wrapper {"sh","-c",script,"4096"} with args {site,"/AUTOMAP"} gives sh -c
    // script 4096 <program> site /AUTOMAP, so $0 is 4096 and "$@" is the program's own command
    // line.
    std::vector<char*> argv;
    for (const std::string& arg : wrapper)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(const_cast<char*>(kProgram.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // data() gives the non-const char* that posix_spawnp takes; env must not change after this, or
    // these pointers would no longer point at its strings.
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The file action only runs in the child, where it opens the file as descriptor 2; the test's
    // own stderr is untouched. O_TRUNC empties a name used again, such as stderr.txt across the
    // cases of one loop.
    posix_spawn_file_actions_addopen(&actions, 2, started.errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The p variant searches PATH for argv[0], which is the wrapper's first word when there is
    // one, or kProgram's full path when there is none. On failure pid is set back to -1 so that
    // nothing is waited for.
    if (posix_spawnp(&started.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        started.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return started;
}

// Waits for the run; one still going after limit is killed (status 137).
RunResult WaitForProgram(const Started& started,
                         std::chrono::seconds limit = std::chrono::seconds(300)) {
    // Keeps status -1 when there was no process to wait for.
    RunResult run;
    if (started.pid > 0) {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // WNOHANG returns 0 while the child still runs, so polling every 20 ms lets the deadline
        // be checked between polls.
        while (waitpid(started.pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(started.pid, SIGKILL);
                // The blocking wait reaps the killed child so status holds the signal: WTERMSIG
                // gives 9 and run.status is 128 + 9 = 137.
                waitpid(started.pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // For example, exit(2) gives 2, and an uncaught SIGTERM gives 128 + 15 = 143.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Read only after the child has ended, so all of its stderr is in the file.
    run.err = ReadFileBytes(started.errFile);
    return run;
}

RunResult RunProgram(const TempDir& home, const std::vector<std::string>& args,
                     const std::vector<std::string>& wrapper = {}) {
    // Every RunProgram in one home writes the same stderr.txt, so each run's output replaces the
    // previous one's.
    return WaitForProgram(StartProgram(home, args, "stderr.txt", wrapper));
}

// Waits (at most a minute) until the process has a handler for signal.
bool WaitUntilCatching(pid_t pid, int signal) {
    // The Linux proc status file; its SigCgt line is a hex mask of caught signals, with bit n-1
    // set for signal n.
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    // 3000 rounds of 20 ms make the one-minute limit.
    for (int i = 0; i < 3000; ++i) {
        const std::string text = ReadFileBytes(status);
        const std::size_t at = text.find("SigCgt:");
        if (at != std::string::npos &&
            (std::stoull(text.substr(at + 7), nullptr, 16) >> (signal - 1) & 1))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Every file and folder under root (relative path to its bytes; folders
// and links marked), to compare a tree before and after a run.
std::map<std::string, std::string> TreeOf(const fs::path& root) {
    // A std::map keeps the names sorted, so == on two trees holds exactly when both have the same
    // names with the same contents.
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Relative names let trees under different roots compare equal, as with the copy out of
        // the tmpfs or the sftp server's folder.
        const std::string name = entry.path().lexically_relative(root).string();
        // The symlink test comes first because is_directory follows links. A link is recorded by
        // its target text and its target is not read, so a link counts as the same only if it
        // still names the same target.
        tree[name] = entry.is_symlink()     ? "<link " + fs::read_symlink(entry).string() + ">"
                     : entry.is_directory() ? std::string("<folder>")
                                            : ReadFileBytes(entry.path());
    }
    return tree;
}

// Entries of folder whose names start with prefix.
int CountNamed(const fs::path& folder, const std::string& prefix) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.path().filename().string().starts_with(prefix);
    return count;
}

// Lines of stderr that are the program's own, warnings (running as root in
// a container) and Qt's chatter aside.
std::vector<std::string> OwnLines(const std::string& err) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Splits on '\n'; a last line without a newline is still taken whole, because substr with npos
    // takes the rest of the string.
    while (at < err.size()) {
        const std::size_t end = err.find('\n', at);
        const std::string line = err.substr(at, end == std::string::npos ? end : end - at);
        // Keeps only lines with the program's prefix and drops its warning lines, so tests count
        // the program's own messages.
        if (line.starts_with("zelvaro:") && !line.starts_with("zelvaro: warning:"))
            lines.push_back(line);
        at = end == std::string::npos ? err.size() : end + 1;
    }
    return lines;
}

// True when any entry under the run's tmp starts with the run-folder prefix; tests use it to check
// that a run removed its temporary folders, whether it succeeded, failed or was stopped by a
// signal.
bool RunFoldersLeft(const TempDir& home) {
    for (const auto& entry : fs::directory_iterator(home.Path() / "tmp"))
        if (entry.path().filename().string().starts_with("Zelvaro"))
            return true;
    return false;
}

// Each case is an unattended command line that must be rejected with status 2 and exactly one own
// line holding the phrase. The option is spelled three ways (/AUTOMAP, --automap, -AutoMap), and
// none of the named files exists in home.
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

TEST(ProgramTest, ASiteFileThatDoesNotOpenFailsWithOneLineAndStaysAsItWas) {
    TempDir home;
    // The \r\n is included so that the later byte comparison also shows the line endings were left
    // alone.
    const std::string bytes = "not a site file\r\n at all";
    const std::string broken = home.Write("broken.site", bytes);
    // A pipe would block an open for good, and the run with it.
    const std::string pipe = home.File("pipe.site");
    // Nobody writes to this FIFO, so an open that blocks would stall the run. The 120 s limit ends
    // such a run with 137, which fails the status check.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& site : {broken, pipe}) {
        SCOPED_TRACE(site);
        const RunResult run =
            WaitForProgram(StartProgram(home, {site, "/AUTOMAP"}), std::chrono::seconds(120));
        EXPECT_EQ(run.status, 1) << run.err;
        // Nothing else on stderr, not even the warning of a run as root.
        const std::vector<std::string> lines = OwnLines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        // Compares the whole of stderr, not only the filtered lines, so even the filtered warnings
        // and Qt output must be absent.
        EXPECT_EQ(run.err, lines[0] + "\n");
        EXPECT_NE(lines[0].find(site), std::string::npos) << lines[0];
    }
    EXPECT_EQ(ReadFileBytes(broken), bytes);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_FALSE(RunFoldersLeft(home));
    // Runs without a runtime folder of the session's share one of their own.
    EXPECT_EQ(CountNamed(home.Path() / "tmp", "zelvaro-runtime-"), 1);
}

TEST(ProgramTest, ADamagedSettingsFileIsKeptAsideAndSaidOnce) {
    TempDir home;
    // A section header followed by a line of control bytes that is not a setting.
    const std::string damaged = "[Software\\Tessarin\\Zelvaro]\n\x01\x02 not a setting\n";
    const std::string settings = home.Write("config/Tessarin/Zelvaro.reg", damaged);
    // The site file does not exist, so status 1 and the one own line come from that; the damaged
    // settings must not add a second own line.
    const RunResult run = RunProgram(home, {home.File("missing.site"), "/AUTOMAP"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(OwnLines(run.err).size(), 1u) << run.err;
    std::size_t told = 0;
    // Counts every occurrence of the .bad path in the whole of stderr, stepping one past each
    // match; warning lines count too, which OwnLines would drop.
    for (std::size_t at = 0; (at = run.err.find(settings + ".bad", at)) != std::string::npos; ++at)
        ++told;
    EXPECT_EQ(told, 1u) << run.err;
    EXPECT_EQ(ReadFileBytes(settings + ".bad"), damaged);
}

TEST(ProgramTest, EveryNameOfALockedSiteFileIsTurnedAway) {
    TempDir home;
    const std::string site = home.Write("busy.site", "whatever is there");
    fs::create_symlink(site, home.Path() / "link.site");
    fs::create_hard_link(site, home.Path() / "hard.site");
    // held keeps the lock until the end of the test, so each of the three runs meets it. The link
    // and the hard link both lead to the locked file.
    CSiteFileLock held;
    std::string problem;
    ASSERT_TRUE(held.Acquire(site, problem)) << problem;
    for (const char* name : {"busy.site", "link.site", "hard.site"}) {
        SCOPED_TRACE(name);
        const RunResult run = RunProgram(home, {home.File(name), "/AUTOMAP"});
        EXPECT_EQ(run.status, 1) << run.err;
        const std::vector<std::string> lines = OwnLines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find("another run"), std::string::npos) << lines[0];
    }
    EXPECT_EQ(ReadFileBytes(site), "whatever is there");
}

// A server whose page a.htm answers only after delayMs, so that a run can
// be caught in the middle of its crawl.
struct SlowSite {
    SlowSite() {
        // The home page is a fixed reply with one link; a.htm's reply is built on each request, so
        // a change to delayMs takes effect on the next request.
        server.On("/",
                  LoopbackReply{200, "text/html", {}, "<title>Home</title><a href=a.htm>A</a>"});
        // The handler captures this. server is declared after delayMs, so it is destroyed first
        // and its handler never reads a destroyed delayMs.
        server.On("/a.htm", [this](const LoopbackRequest&) {
            LoopbackReply reply{200, "text/html", {}, "<title>A</title>"};
            reply.delayMs = delayMs;
            return reply;
        });
    }
    // Waits (at most a minute) until a.htm was asked for count times.
    bool WaitForRequests(size_t count) const {
        // 600 rounds of 100 ms make the minute.
        for (int i = 0; i < 600 && server.RequestCount("/a.htm") < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return server.RequestCount("/a.htm") >= count;
    }
    // Atomic because the test writes it while the server's handler reads it.
    std::atomic<int> delayMs{0};
    LoopbackServer server;
};

// Makes the site file with the program's own layers, settings in home.
void MakeSiteFile(const TempDir& home, const std::string& start, const std::string& site) {
    // The world is built over home, so the site file is made with the same settings folder the run
    // will use.
    ProgramWorld world(home.Path());
    ASSERT_TRUE(world.MakeSiteFile(start, site)) << start;
}

TEST(ProgramTest, AnUnattendedRunUpdatesTheSiteFileAndWritesItsMap) {
    const struct {
        const char* name;
        std::string file;
        bool link; // the run names a link to the file
    } cases[] = {
        {"plain", "local.site", false},
        {"longest name", std::string(250, 'n') + ".site", false},
        {"through a link", "real/local.site", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        const std::string start = WriteFixtureSite(home.Path() / "site");
        const fs::path file = home.Path() / c.file;
        fs::create_directories(file.parent_path());
        MakeSiteFile(home, "file://" + start, file.string());
        // The map folder sits beside the site file and takes the file's stem: for example
        // local.site gives local. It is removed so that only the run can have made it.
        const fs::path mapFolder = file.parent_path() / file.stem();
        fs::remove_all(mapFolder);
        const std::string named = c.link ? home.File("link.site") : file.string();
        if (c.link)
            fs::create_symlink(file, named);
        const std::string before = ReadFileBytes(file);
        // A new page behind a changed start page.
        home.Write("site/c.htm", "<title>C</title>");
        home.Write("site/index.htm", ReadFileBytes(start) + "<a href=\"c.htm\">C</a>");
        // Moving the time an hour ahead makes the start page count as changed, whatever the file
        // system's time resolution.
        fs::last_write_time(start, fs::file_time_type::clock::now() + std::chrono::hours(1));

        const RunResult run = RunProgram(home, {named, "/AUTOMAP"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(OwnLines(run.err).empty()) << run.err;
        EXPECT_NE(ReadFileBytes(file), before);
        EXPECT_EQ(fs::is_symlink(named), c.link);
        EXPECT_TRUE(fs::is_regular_file(mapFolder / "map.htm"));
        EXPECT_TRUE(fs::is_regular_file(mapFolder / "map.png"));
        // Nothing of the save or of the lock is left beside the file.
        EXPECT_EQ(CountNamed(file.parent_path(), ".zelvaro-save-"), 0);
        // The file's name plus a dot also catches the .lock file and any other leftover named
        // after the file.
        EXPECT_EQ(CountNamed(file.parent_path(), file.filename().string() + "."), 0);
        EXPECT_FALSE(RunFoldersLeft(home));

        ProgramWorld world(home.Path());
        ASSERT_TRUE(world.doc.OnOpenDocument(named));
        // Three fixture pages plus the new c.htm.
        EXPECT_EQ(g_theWeb->CountPages(), 4);
    }
}

// A site file made without pictures: the update takes one of every page,
// changed or not, drawn by the browser engine.
TEST(ProgramTest, AnUnattendedUpdateTakesAPictureOfEveryPage) {
    TempDir home;
    const fs::path folder = home.Path() / "site";
    const std::string start = WriteFixtureSite(folder);
    // Red pages, so that a picture of one cannot be mistaken for a blank.
    for (const char* name : {"index.htm", "a.htm", "b.htm"})
        home.Write(std::string("site/") + name,
                   ReplaceAllInText(ReadFileBytes(folder / name), "<body>",
                                    "<body style=\"background:#c00\">"));
    const std::string site = home.File("local.site");
    MakeSiteFile(home, "file://" + start, site);
    home.Write("site/c.htm", "<title>C</title><body style=\"background:#c00\">");
    home.Write("site/index.htm", ReadFileBytes(start) + "<a href=\"c.htm\">C</a>");
    fs::last_write_time(start, fs::file_time_type::clock::now() + std::chrono::hours(1));

    const RunResult run = RunProgram(home, {site, "/AUTOMAP"});
    EXPECT_EQ(run.status, 0) << run.err;
    ProgramWorld world(home.Path());
    ASSERT_TRUE(world.doc.OnOpenDocument(site));
    EXPECT_EQ(g_theWeb->CountPages(), 4);
    g_theWeb->ForEachPage([](CPage& page) {
        SCOPED_TRACE(page.GetUrl().c_str());
        EXPECT_NE(page.GetPicState(), PicState::None);
        const QImage picture = g_theWeb->GetBitmap(page, false);
        // Every page, the new c.htm included, must have a picture of this size.
        ASSERT_EQ(picture.size(), QSize(60, 44));
        const QColor colour = picture.pixelColor(20, 20);
        // #c00 gives red 204 and green 0, which passes; a white blank gives 255 against 255, which
        // fails.
        EXPECT_GT(colour.red(), 2 * colour.green()) << colour.name().toStdString();
    });
}

TEST(ProgramTest, ARunRemovesWhatKilledSavesOfItsFileLeft) {
    TempDir home;
    const std::string start = WriteFixtureSite(home.Path() / "site");
    const std::string site = home.File("kept.site");
    MakeSiteFile(home, "file://" + start, site);
    // As saves killed at several points leave them: with part of the site
    // file, with part of the map folder, before anything was written.
    const std::vector<std::string> stale = {".zelvaro-save-a1b2c3", ".zelvaro-save-d4e5f6",
                                            ".zelvaro-save-g7h8i9"};
    // The first stale folder holds part of a site file, the second part of a map folder, and the
    // third is empty; the run must remove all three.
    home.Write(stale[0] + "/kept.site", "part of a site file");
    home.Write(stale[1] + "/kept/map.htm", "part of a map");
    fs::create_directories(home.Path() / stale[2]);
    // Another file's, and one a save under way holds.
    const std::vector<std::string> kept = {".zelvaro-save-j1k2l3", ".zelvaro-save-m4n5o6"};
    // This folder holds another file's save, and the run must leave it.
    home.Write(kept[0] + "/other.site", "another file's");
    home.Write(kept[1] + "/kept.site", "a save under way");
    // The folder is locked with flock and held through the run, as a save under way would hold it;
    // it is closed only after the run has ended.
    const int held = ::open((home.Path() / kept[1]).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const RunResult run = RunProgram(home, {site, "/AUTOMAP"});
    ::close(held);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const std::string& name : stale)
        EXPECT_FALSE(fs::exists(home.Path() / name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(home.Path() / name)) << name;
}

// Where the site file and its map folder lie for the tests of failed saves.
struct SavedSite {
    explicit SavedSite(const TempDir& home)
        : folder(home.Path() / "maps"), site((folder / "full.site").string()),
          mapFolder(folder / "full") {
        const std::string start = WriteFixtureSite(home.Path() / "site");
        fs::create_directories(folder);
        // The site file is made before the fixture changes, so the run below finds a new page and
        // has something to save.
        MakeSiteFile(home, "file://" + start, site);
        // The update has something to write.
        home.Write("site/c.htm", "<title>C</title>");
        home.Write("site/index.htm", ReadFileBytes(start) + "<a href=\"c.htm\">C</a>");
        fs::last_write_time(start, fs::file_time_type::clock::now() + std::chrono::hours(1));
    }
    // The run failed at its save, and left every file as it was.
    void ExpectUnchanged(const RunResult& run, const std::map<std::string, std::string>& before,
                         const std::map<std::string, std::string>& after) const {
        EXPECT_EQ(run.status, 1) << run.err;
        const std::vector<std::string> lines = OwnLines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find("cannot save the site file " + site), std::string::npos)
            << lines[0];
        // The map folder must still hold map.htm, so a failed save may neither remove nor empty
        // it; the == check then requires every name and byte to be as before.
        EXPECT_TRUE(after.contains("full/map.htm"));
        EXPECT_EQ(after, before);
    }
    fs::path folder;
    std::string site;
    fs::path mapFolder;
};

TEST(ProgramTest, ASaveOnAFullFileSystemLeavesTheSiteFileAndItsMapFolderAsTheyWere) {
    TempDir home;
    const SavedSite saved(home);
    const std::map<std::string, std::string> before = TreeOf(saved.folder);
    // Room for a new site file, not for the map's files besides it.
    const uintmax_t room = fs::file_size(saved.site) + 8192;
    RunResult run;
    std::map<std::string, std::string> after;
    if (::geteuid() == 0) {
        // A small file system of the run's own over the folder, in a mount
        // namespace of its own; what the run left on it is copied out.
        const fs::path out = home.Path() / "after";
        // The tmpfs will hide the real folder, so a copy outside it is what the script puts onto
        // the tmpfs.
        fs::copy(saved.folder, home.Path() / "before", fs::copy_options::recursive);
        // The script takes four arguments and shift leaves the program's command in "$@". It
        // mounts a 2 MB tmpfs over the folder and copies the files in, fills the rest with zeros,
        // then shortens the fill by room bytes so that exactly that much is free. It runs the
        // program, removes the fill so it is not in the tree, copies what is left to out, and
        // exits with the program's status. 99 marks a failed setup and fails the status check.
        const std::string script = home.Write("full.sh", R"(fs=$1 room=$2 in=$3 out=$4
shift 4
mount -t tmpfs -o size=2m tmpfs "$fs" && cp -a "$in"/. "$fs"/ || exit 99
cat /dev/zero >"$fs/.fill" 2>/dev/null
truncate -s "-$room" "$fs/.fill" || exit 99
"$@"
status=$?
rm -f "$fs/.fill"
mkdir -p "$out" && cp -a "$fs"/. "$out"/
exit $status
)");
        // unshare -m with private propagation keeps the tmpfs mount inside the run's own
        // namespace, so it vanishes when the run ends and the test's view of the folder is not
        // changed.
        run = RunProgram(home, {saved.site, "/AUTOMAP"},
                         {"unshare", "-m", "--propagation", "private", "sh", script,
                          saved.folder.string(), std::to_string(room),
                          (home.Path() / "before").string(), out.string()});
        // Compared from the copy out, since the tmpfs is gone once the run has ended.
        after = TreeOf(out);
    } else {
        // Without root, a file-size limit that the site file passes under.
        run = RunProgram(
            home, {saved.site, "/AUTOMAP"},
            {"sh", "-c", "trap '' XFSZ; exec prlimit --fsize=$0 \"$@\"", std::to_string(room)});
        after = TreeOf(saved.folder);
    }
    saved.ExpectUnchanged(run, before, after);
}

TEST(ProgramTest, ASaveIntoAReadOnlyMapFolderLeavesTheSiteFileAndItsMapFolderAsTheyWere) {
    TempDir home;
    const SavedSite saved(home);
    const std::map<std::string, std::string> before = TreeOf(saved.folder);
    RunResult run;
    if (::geteuid() == 0) {
        // Root writes anywhere but on a read-only mount.
        run = RunProgram(home, {saved.site, "/AUTOMAP"},
                         {"unshare", "-m", "--propagation", "private", "sh", "-c",
                          R"(mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" && exec "$@")",
                          saved.mapFolder.string()});
    } else {
        // Owner write is removed from every subfolder and from the folder itself, so no entry in
        // them can be created, renamed or removed.
        for (const auto& entry : fs::recursive_directory_iterator(saved.mapFolder))
            if (entry.is_directory())
                fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::remove);
        fs::permissions(saved.mapFolder, fs::perms::owner_write, fs::perm_options::remove);
        run = RunProgram(home, {saved.site, "/AUTOMAP"});
        // Write permission is given back, so the folders can be changed and removed again after
        // the run.
        for (const auto& entry : fs::recursive_directory_iterator(saved.mapFolder))
            if (entry.is_directory())
                fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
        fs::permissions(saved.mapFolder, fs::perms::owner_write, fs::perm_options::add);
    }
    saved.ExpectUnchanged(run, before, TreeOf(saved.folder));
}

TEST(ProgramTest, ARefusedStartServerFailsTheRunAndLeavesTheSiteFileByteIdentical) {
    TempDir home;
    const std::string site = home.File("gone.site");
    {
        // The server lives only while the site file is made; after the closing brace the start
        // address has no server behind it.
        SlowSite gone;
        MakeSiteFile(home, gone.server.Url("/"), site);
    }
    const std::string bytes = ReadFileBytes(site);
    // A non-empty file makes the later byte comparison mean something.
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
    // The requests made while the site file was made; waiting for one more means the run itself
    // has asked for a.htm.
    const size_t made = slow.server.RequestCount("/a.htm");
    // A 3 s delay keeps the first run inside its crawl while the second one starts and is turned
    // away.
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
    // The first run finished: the home page and a.htm.
    EXPECT_EQ(g_theWeb->CountPages(), 2);
}

TEST(ProgramTest, SigtermDuringTheCrawlEndsTheRunWithoutSaving) {
    TempDir home;
    SlowSite slow;
    const std::string site = home.File("stopped.site");
    MakeSiteFile(home, slow.server.Url("/"), site);
    const std::string bytes = ReadFileBytes(site);
    const size_t made = slow.server.RequestCount("/a.htm");
    // The 30 s delay keeps the run waiting on a.htm when the signal comes.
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
    // The lock file must be gone even after a run stopped by a signal.
    EXPECT_FALSE(fs::exists(site + ".lock"));
    EXPECT_FALSE(RunFoldersLeft(home));
}

// A links page of count links to p<first>.htm and on, past the depth limit.
std::string LinksPage(int first, int count) {
    // For example, LinksPage(0, 3) links p0.htm, p1.htm and p2.htm; the test never writes any of
    // these pages.
    std::string page = "<html><head><title>Links</title></head><body>\n";
    for (int i = first; i < first + count; ++i)
        page += "<a href=\"p" + std::to_string(i) + ".htm\">" + std::to_string(i) + "</a>\n";
    return page + "</body></html>\n";
}

// The update of one page whose links grew far beyond those the site file
// holds: the intake of its links, their re-check and the sweep after the
// page all look at the stop, wherever the signal finds the run.
TEST(ProgramTest, SigtermDuringTheUpdateOfAPageOfManyLinksEndsTheRunSoon) {
    TempDir home;
    // The settings are written before the site file is made, so both the making and every run read
    // them.
    home.Write("config/Tessarin/Zelvaro.reg", "[Software\\Tessarin\\Zelvaro 4.0]\n"
                                              "\"CrawlDepth\"=dword:00000000\n"
                                              "\"OffscreenThumbs\"=dword:00000000\n");
    const std::string start = home.Write("site/index.htm", LinksPage(0, 20000));
    const std::string site = home.File("links.site");
    MakeSiteFile(home, "file://" + start, site);
    const std::string bytes = ReadFileBytes(site);
    // The site file holds a page of 20000 links; the update now meets 300000, that is 280000 new
    // ones.
    home.Write("site/index.htm", LinksPage(0, 300000));
    fs::last_write_time(start, fs::file_time_type::clock::now() + std::chrono::hours(1));

    int stoppedInTheRun = 0;
    // Signals at growing delays. A run that finished has saved the file, so later rounds would no
    // longer start from bytes; the loop then stops.
    for (const int afterMs : {1000, 2500, 5000, 8000}) {
        SCOPED_TRACE(afterMs);
        const Started started = StartProgram(home, {site, "/AUTOMAP"});
        // Signalling before the handler is installed would end the process with 143 instead of
        // testing the program's stop.
        ASSERT_TRUE(WaitUntilCatching(started.pid, SIGTERM));
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
        const auto signalled = std::chrono::steady_clock::now();
        ::kill(started.pid, SIGTERM);
        const RunResult run = WaitForProgram(started);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
        if (run.status == 0) { // done before the signal came
            ASSERT_NE(ReadFileBytes(site), bytes);
            break;
        }
        ++stoppedInTheRun;
        EXPECT_EQ(run.status, 1) << run.err;
        // No more than 10 seconds from the signal to the exit, wherever the signal found the run.
        EXPECT_LT(seconds, 10.0);
        EXPECT_EQ(ReadFileBytes(site), bytes);
        EXPECT_FALSE(RunFoldersLeft(home));
    }
    // At least one round must have caught the run before it finished.
    EXPECT_GT(stoppedInTheRun, 0);
}

TEST(ProgramTest, AnUnattendedRunPublishesToANamedSiteAndReportsAFailedPost) {
    TempDir home;
    const std::string start = WriteFixtureSite(home.Path() / "site");
    const std::string site = home.File("local.site");
    MakeSiteFile(home, "file://" + start, site);
    {
        // The store lives only in this block, so the sites are written before any run starts; each
        // Save must return 0.
        RegistryStore store(home.File("config/Tessarin/Zelvaro.reg"));
        CPublishSites sites(&store);
        ASSERT_EQ(sites.Save({"Web Site 1", "file://" + home.File("published"), "", ""}), 0u);
        // A path under /proc, where no folder can be created, so publishing to it fails.
        ASSERT_EQ(sites.Save({"Read only", "file:///proc/zelvaro-publish", "", ""}), 0u);
    }

    // The name differs in letter case from the saved "Web Site 1", and the run must still find it.
    const RunResult run = RunProgram(home, {site, "/AUTOMAP", "/PUBLISH", "web site 1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(OwnLines(run.err).empty()) << run.err;
    std::vector<std::string> mapFiles, published;
    // The map lies in home/local, after local.site's stem; the published file list must equal it,
    // and each file must have the same bytes.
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
    // A site name that was never saved must fail with its name quoted and the site file unchanged.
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
    // The failure must name the first file that ListFiles gives.
    EXPECT_NE(lines[0].find(" at " + mapFiles.front()), std::string::npos) << lines[0];
    EXPECT_FALSE(fs::exists(site + ".lock"));
    EXPECT_FALSE(RunFoldersLeft(home));
}

TEST(ProgramTest, AnUnattendedRunPublishesToAnSftpServerOnLoopback) {
    TempDir home;
    TempDir server;
    SftpServer sftp;
    std::string skip;
    // The test is skipped when no server can be started, with the reason in skip.
    if (!sftp.Start(server.Path(), skip))
        GTEST_SKIP() << skip;
    // The server's host key is written into the home's known_hosts, so the host check of the run's
    // connection can pass.
    home.Write(".ssh/known_hosts", sftp.knownHostsLine);
    const std::string start = WriteFixtureSite(home.Path() / "site");
    const std::string site = home.File("local.site");
    MakeSiteFile(home, "file://" + start, site);
    {
        RegistryStore store(home.File("config/Tessarin/Zelvaro.reg"));
        ASSERT_EQ(
            CPublishSites(&store).Save(
                {"Loopback", "sftp://127.0.0.1:" + std::to_string(sftp.port) + server.File("www"),
                 sftp.user, sftp.clientKey}),
            0u);
    }
    const RunResult run = RunProgram(home, {site, "/AUTOMAP", "/PUBLISH", "Loopback"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(OwnLines(run.err).empty()) << run.err;
    const auto map = TreeOf(home.Path() / "local");
    EXPECT_FALSE(map.empty());
    // The server's copy must match the local map, file by file and byte by byte.
    EXPECT_EQ(TreeOf(server.Path() / "www"), map);
}

TEST(ProgramTest, ASignalAtAnyStepEndsTheRunAndSaysWhetherTheFileWasSaved) {
    TempDir home;
    SlowSite slow;
    const std::string site = home.File("signalled.site");
    MakeSiteFile(home, slow.server.Url("/"), site);
    slow.delayMs = 500;
    // A save that replaces the site file gives it a new inode, so a changed inode after a run
    // means the file was saved.
    const auto inode = [&site] {
        struct stat info {};
        ::stat(site.c_str(), &info);
        return info.st_ino;
    };
    // From the moment the program can catch a signal (before that only the
    // loading of its libraries has happened), through the open, the crawl
    // and the save.
    for (const int afterMs : {0, 100, 300, 700, 1500, 3000, 6000}) {
        SCOPED_TRACE(afterMs);
        // Read again in each round, since an earlier round may have saved and so replaced the
        // file.
        const ino_t before = inode();
        const Started started = StartProgram(home, {site, "/AUTOMAP"});
        ASSERT_TRUE(WaitUntilCatching(started.pid, SIGTERM));
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
        ::kill(started.pid, SIGTERM);
        const RunResult run = WaitForProgram(started);
        const std::vector<std::string> lines = OwnLines(run.err);
        // A finished run must print nothing of its own; later rounds still run on the saved file.
        if (run.status == 0) { // done before the signal came
            EXPECT_TRUE(lines.empty()) << run.err;
            continue;
        }
        EXPECT_EQ(run.status, 1) << run.err;
        ASSERT_EQ(lines.size(), 1u) << run.err;
        // SIGTERM is signal 15, and the line must give its number.
        EXPECT_NE(lines[0].find("stopped by signal 15"), std::string::npos) << lines[0];
        const bool saved = inode() != before;
        // The line must agree with the inode check: it says the file was saved exactly when the
        // inode changed.
        EXPECT_NE(lines[0].find(saved ? "after the site file was saved" : "nothing was saved"),
                  std::string::npos)
            << lines[0];
    }
}

} // namespace
