#include "shell/RunEnvironment.h"

#include "shell/MapCmdLine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// A private folder for Qt's runtime files, made once per process.
void EnsureRuntimeFolder() {
    if (IsSet("XDG_RUNTIME_DIR"))
        return;
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/zelvaro-runtime-XXXXXX";
    if (::mkdtemp(folder.data()))
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

} // namespace

bool PrepareRunEnvironment(const std::vector<std::string>& args) {
    if (::geteuid() == 0 && !IsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        // The browser engine's sandbox cannot run as root (containers, CI).
        std::fprintf(
            stderr,
            "zelvaro: warning: running as root, so the browser engine runs without its sandbox\n");
        ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    }
    if (!CMapCmdLine::AsksForUnattendedRun(args))
        return false;
    const bool display = IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (display && !(platform && std::string(platform) == "offscreen"))
        return false;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    EnsureRuntimeFolder();
    return true;
}
