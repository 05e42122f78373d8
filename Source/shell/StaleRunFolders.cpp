/*
 * Scans the temporary folder once and deletes run folders whose process no longer exists. A folder
 * is removed only when its name carries a pid other than this process's, and it is a real
 * directory owned by this user. It must also not hold keep, and kill must report no such process.
 */
#include "shell/StaleRunFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string_view>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "Zelvaro";

// The pid a run folder's name carries, or 0.
long RunFolderPid(std::string_view name) {
    if (!name.starts_with(kPrefix))
        return 0;
    name.remove_prefix(kPrefix.size());
    long pid = 0;
    std::size_t digits = 0;
    for (; digits < name.size() && name[digits] >= '0' && name[digits] <= '9'; ++digits) {
        pid = pid * 10 + (name[digits] - '0');
        if (pid > 0x3FFFFFFF)
            return 0;
    }
    // The digits must be followed by the end of the name or by '-'. "Zelvaro123" and
    // "Zelvaro123-ab" give 123, while "Zelvaro12x" and "Zelvaro" give 0.
    if (digits == 0 || (digits < name.size() && name[digits] != '-'))
        return 0;
    return pid;
}

// Only ESRCH counts as gone. A live process of another user makes kill fail with EPERM, and its
// folder is kept.
bool ProcessIsGone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

} // namespace

int RemoveStaleRunFolders(const std::string& tempRoot, const std::string& keep) {
    int removed = 0;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(tempRoot, error)) {
        const std::string name = entry.path().filename().string();
        const long pid = RunFolderPid(name);
        if (pid <= 0 || pid == ::getpid())
            continue;
        struct stat info {};
        if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::getuid())
            continue;
        const std::string folder = entry.path().string() + "/";
        // The trailing slash makes the test match whole folder names: without it, a keep inside
        // Zelvaro123 would also spare Zelvaro12.
        if (!keep.empty() && keep.starts_with(folder))
            continue;
        if (!ProcessIsGone(pid))
            continue;
        std::error_code removeError;
        if (fs::remove_all(entry.path(), removeError) > 0 && !removeError)
            ++removed;
    }
    return removed;
}
