#include "shell/RunEnvironment.h"

#include "shell/MapCmdLine.h"

#include <QCoreApplication>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kSandboxWarning =
    "zelvaro: warning: running as root, so the browser engine runs without its sandbox";

enum SandboxWarning { kNone, kDeferred, kStarted, kTold };
std::atomic<int> g_sandboxWarning{kNone};

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Whether folder is a real folder of this user's that nobody else may enter.
bool IsPrivateFolder(const std::string& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// One runtime folder per user, reused by every run, so that runs killed or
// not leave nothing new behind. A name taken by anything else is never used.
void EnsureRuntimeFolder() {
    if (IsSet("XDG_RUNTIME_DIR"))
        return;
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/zelvaro-runtime-" + std::to_string(::geteuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return;
    if (IsPrivateFolder(folder))
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

} // namespace

bool PrepareRunEnvironment(const std::vector<std::string>& args) {
    // The browser engine shares its drawing contexts with the application's,
    // which must know before it is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const bool unattended = CMapCmdLine::AsksForUnattendedRun(args);
    // Page pictures are grabs of hidden browser views. With the scene graph
    // on OpenGL, those grabs keep the window's own frames from the screen
    // until the crawl ends; drawn in software, the window shows the crawl as
    // it goes, and the pictures are made as the unattended run makes them.
    if (!IsSet("QT_QUICK_BACKEND"))
        ::setenv("QT_QUICK_BACKEND", "software", 1);
    if (::geteuid() == 0 && !IsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        // The browser engine's sandbox cannot run as root (containers, CI).
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
        if (unattended)
            g_sandboxWarning = kDeferred;
        else
            std::fprintf(stderr, "%s\n", kSandboxWarning);
    }
    if (!unattended)
        return false;
    const bool display = IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (display && !(platform && std::string(platform) == "offscreen"))
        return false;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    EnsureRuntimeFolder();
    return true;
}

void NoteBrowserEngineStarted() {
    int deferred = kDeferred;
    g_sandboxWarning.compare_exchange_strong(deferred, kStarted);
}

std::string TakeSandboxWarning() {
    int started = kStarted;
    return g_sandboxWarning.compare_exchange_strong(started, kTold) ? kSandboxWarning
                                                                    : std::string();
}
