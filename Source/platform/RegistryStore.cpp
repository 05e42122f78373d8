/*
 * Keeps an in-memory RegistryNode tree loaded from a text file, guarded by a mutex, and logs each
 * change as it is made to that tree. Flush locks a side file, re-reads the file, replays the log
 * onto what it read, writes the result through a temporary file and adopts it as the new tree, so
 * processes sharing the file keep each other's edits. RegistryKey handles reach the tree through
 * the path-based methods below.
 */
#include "platform/RegistryStore.h"

#include "platform/FileDescriptor.h"
#include "platform/SystemError.h"
#include "platform/XdgFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace {

// errno is translated to a Win32-style code, matching the codes RegistryKey returns.
uint32_t LastCode() { return sys::Win32CodeFromErrno(errno); }

// write may take fewer bytes than asked or be interrupted, so the loop resumes where it stopped
// until every byte is out.
uint32_t WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return LastCode();
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// Writes a temporary file beside path and renames it over path only when it
// is complete and on disk, so a crash leaves the old file or the new one.
uint32_t ReplaceFile(const std::string& path, std::string_view bytes) {
    // mkstemp replaces the six X characters in place, so temp ends up naming the file it created.
    std::string temp = path + ".XXXXXX";
    FileDescriptor fd(::mkstemp(temp.data()));
    if (fd.Get() < 0)
        return LastCode();
    uint32_t error = WriteAll(fd.Get(), bytes);
    if (!error && ::fsync(fd.Get()) != 0)
        error = LastCode();
    // close is called on the released descriptor so its failure is seen, since close can report a
    // failed write.
    if (!error && ::close(fd.Release()) != 0)
        error = LastCode();
    if (!error && ::rename(temp.c_str(), path.c_str()) != 0)
        error = LastCode();
    // error stays 0 once rename succeeds, so unlink only removes a temporary file that never
    // replaced path.
    if (error) {
        ::unlink(temp.c_str());
        return error;
    }
    // Syncing the folder makes the rename durable; a failure here is ignored because the new file
    // is already in place.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    FileDescriptor dir(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        ::fsync(dir.Get());
    return 0;
}

} // namespace

RegistryStore::RegistryStore(std::string filePath) : m_filePath(std::move(filePath)) {
    bool damaged = false;
    // A file that cannot be read leaves an empty tree; a missing file counts as read, since
    // ReadFile then gives an empty tree and 0.
    if (ReadFile(m_root, &damaged) != 0) {
        m_root = std::make_unique<RegistryNode>();
    } else if (damaged) {
        // The next flush writes only what could be read: the whole file is
        // kept for whoever wants to mend it.
        const std::string copy = m_filePath + ".bad";
        std::error_code error;
        std::filesystem::copy_file(m_filePath, copy,
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (!error)
            m_damagedCopy = copy;
    }
}

// Pending changes are written on destruction, and a flush error goes unreported.
RegistryStore::~RegistryStore() { Flush(); }

std::string RegistryStore::ConfigFilePath(std::string_view relative) {
    return (std::filesystem::path(sys::XdgBaseFolder("XDG_CONFIG_HOME", ".config")) / relative)
        .string();
}

RegistryOpenResult RegistryStore::OpenOrCreate(std::string_view path) {
    auto components = SplitRegKeyPath(path);
    if (!components)
        return {{}, sys::kInvalidName, false};
    return OpenPath(std::move(*components), true, true);
}

RegistryOpenResult RegistryStore::Open(std::string_view path, bool writable) {
    auto components = SplitRegKeyPath(path);
    if (!components)
        return {{}, sys::kInvalidName, false};
    return OpenPath(std::move(*components), false, writable);
}

uint32_t RegistryStore::DeleteKey(std::string_view path) {
    const auto components = SplitRegKeyPath(path);
    return components ? DeleteKey(*components) : sys::kInvalidName;
}

bool RegistryStore::HasPendingChanges() const {
    std::lock_guard guard(m_lock);
    return !m_changes.empty();
}

uint32_t RegistryStore::Flush() {
    std::lock_guard guard(m_lock);
    if (m_changes.empty())
        return 0;
    std::error_code ec;
    // The folder may not exist before the first save; an error here shows up as the open below
    // failing.
    std::filesystem::create_directories(std::filesystem::path(m_filePath).parent_path(), ec);
    FileDescriptor lock(::open((m_filePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.Get() < 0)
        return LastCode();
    // flock is retried when a signal interrupts it; while lock is held, a second process flushing
    // the same file waits here.
    while (::flock(lock.Get(), LOCK_EX) != 0)
        if (errno != EINTR)
            return LastCode();
    std::unique_ptr<RegistryNode> merged;
    // Re-reading under the lock picks up what other processes wrote since this one read; on any
    // failure m_changes is kept, so a later Flush retries.
    if (const uint32_t error = ReadFile(merged))
        return error;
    for (const Change& change : m_changes)
        Apply(*merged, change);
    if (const uint32_t error = ReplaceFile(m_filePath, WriteRegistryText(*merged)))
        return error;
    // Adopting the merged tree makes other processes' changes visible here.
    m_root = std::move(merged);
    m_changes.clear();
    return 0;
}

RegistryOpenResult RegistryStore::OpenPath(Path path, bool create, bool writable) {
    std::lock_guard guard(m_lock);
    bool created = false;
    // A newly made key is logged so it survives a flush even with no values.
    if (!m_root->Find(path)) {
        if (!create)
            return {{}, sys::kFileNotFound, false};
        m_root->Create(path, &created);
        m_changes.push_back({Change::kCreateKey, path, {}, {}});
    }
    // The handle names the key as it is stored.
    const RegistryNode* node = m_root.get();
    // Lookup ignores case, so the walk rewrites each component to its stored spelling: opening
    // "software\x" when "Software\X" exists gives a handle path "Software\X". Each component is
    // found because the key exists while the mutex is held.
    for (auto& name : path) {
        const auto it = node->subKeys.find(name);
        name = it->first;
        node = it->second.get();
    }
    return {RegistryKey(this, std::move(path), writable), 0, created};
}

std::optional<RegValue> RegistryStore::Query(const Path& path, std::string_view name) {
    std::lock_guard guard(m_lock);
    const RegistryNode* node = m_root->Find(path);
    if (!node)
        return std::nullopt;
    const auto it = node->values.find(name);
    if (it == node->values.end())
        return std::nullopt;
    return it->second;
}

uint32_t RegistryStore::SetValue(const Path& path, std::string_view name, const RegValue& value) {
    if (name.size() > kRegMaxValueName)
        return sys::kInvalidParameter;
    std::lock_guard guard(m_lock);
    RegistryNode* node = m_root->Find(path);
    if (!node)
        return sys::kFileNotFound;
    const auto it = node->values.find(name);
    if (it != node->values.end() && it->second == value)
        return 0; // unchanged: leave what another instance may have stored
    // An equivalent name finds the existing entry and keeps its spelling, so setting "Name" over
    // "name" changes only the value.
    node->values[std::string(name)] = value;
    m_changes.push_back({Change::kSetValue, path, std::string(name), value});
    return 0;
}

uint32_t RegistryStore::DeleteValue(const Path& path, std::string_view name) {
    std::lock_guard guard(m_lock);
    RegistryNode* node = m_root->Find(path);
    if (!node)
        return sys::kFileNotFound;
    const auto it = node->values.find(name);
    if (it == node->values.end())
        return sys::kFileNotFound;
    node->values.erase(it);
    m_changes.push_back({Change::kDeleteValue, path, std::string(name), {}});
    return 0;
}

uint32_t RegistryStore::DeleteKey(const Path& path) {
    // The root key cannot be deleted.
    if (path.empty())
        return sys::kAccessDenied;
    std::lock_guard guard(m_lock);
    if (!m_root->Remove(path))
        return sys::kFileNotFound;
    m_changes.push_back({Change::kDeleteKey, path, {}, {}});
    return 0;
}

std::vector<std::string> RegistryStore::EnumNames(const Path& path, bool subKeys) {
    std::lock_guard guard(m_lock);
    std::vector<std::string> names;
    if (const RegistryNode* node = m_root->Find(path)) {
        if (subKeys)
            for (const auto& entry : node->subKeys)
                names.push_back(entry.first);
        else
            for (const auto& entry : node->values)
                names.push_back(entry.first);
    }
    return names;
}

// Replays one logged change onto a tree read from disk: setting a value re-creates its key if
// another process deleted it, while deleting a missing value or key does nothing.
void RegistryStore::Apply(RegistryNode& root, const Change& change) {
    switch (change.kind) {
    case Change::kSetValue: root.Create(change.path).values[change.name] = change.value; break;
    case Change::kDeleteValue:
        if (RegistryNode* node = root.Find(change.path)) {
            const auto it = node->values.find(change.name);
            if (it != node->values.end())
                node->values.erase(it);
        }
        break;
    case Change::kCreateKey: root.Create(change.path); break;
    case Change::kDeleteKey: root.Remove(change.path); break;
    }
}

uint32_t RegistryStore::ReadFile(std::unique_ptr<RegistryNode>& root, bool* damaged) const {
    FileDescriptor fd(::open(m_filePath.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        if (errno != ENOENT)
            return LastCode();
        root = std::make_unique<RegistryNode>();
        return 0;
    }
    std::string text;
    // Reads in chunks until end of file, retrying on EINTR; the parser alone decides how much of
    // the text is usable.
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return LastCode();
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    root = ParseRegistryText(text, damaged);
    return 0;
}
