#pragma once
// The settings store in place of the registry's user hive: a tree of keys
// with typed values (RegistryNode), kept in one human-readable file.
//
// Changes stay in memory, and each one that alters the tree is recorded.
// Flush takes a lock on the file, reads it as it is now on disk, replays
// this process's changes onto it and replaces the file atomically (temporary
// file, fsync, rename). So two running instances keep each other's settings:
// only values this process changed are written over the other's.
#include "platform/RegistryKey.h"
#include "platform/RegistryNode.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class RegistryStore {
public:
    // Loads the file when it exists. An unreadable file gives an empty store;
    // Flush reads the file again and never replaces one it cannot read. A
    // damaged file gives what could be read, and a copy "<file>.bad".
    explicit RegistryStore(std::string filePath);
    // Flushes what is still pending.
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // "$XDG_CONFIG_HOME/<relative>" (or "~/.config/<relative>").
    static std::string ConfigFilePath(std::string_view relative);

    const std::string& GetFilePath() const { return m_filePath; }
    // Where the damaged file the store found is kept; empty when there was none.
    const std::string& GetDamagedCopyPath() const { return m_damagedCopy; }

    // Paths are "\"-separated from the root ("Software\Vendor\Program").
    RegistryOpenResult OpenOrCreate(std::string_view path);
    RegistryOpenResult Open(std::string_view path, bool writable);
    uint32_t DeleteKey(std::string_view path);

    bool HasPendingChanges() const;
    // Merges the pending changes into the file; 0 or a Win32-compatible code
    // (the changes then stay pending).
    uint32_t Flush();

private:
    friend class RegistryKey;
    using Path = std::vector<std::string>;

    struct Change {
        enum Kind { kSetValue, kDeleteValue, kCreateKey, kDeleteKey } kind;
        Path path;
        std::string name;
        RegValue value;
    };

    RegistryOpenResult OpenPath(Path path, bool create, bool writable);
    std::optional<RegValue> Query(const Path& path, std::string_view name);
    uint32_t SetValue(const Path& path, std::string_view name, const RegValue& value);
    uint32_t DeleteValue(const Path& path, std::string_view name);
    uint32_t DeleteKey(const Path& path);
    std::vector<std::string> EnumNames(const Path& path, bool subKeys);

    static void Apply(RegistryNode& root, const Change& change);
    uint32_t ReadFile(std::unique_ptr<RegistryNode>& root, bool* damaged = nullptr) const;

    const std::string m_filePath;
    std::string m_damagedCopy;
    mutable std::mutex m_lock;
    std::unique_ptr<RegistryNode> m_root;
    std::vector<Change> m_changes;
};
