#pragma once
// A handle to one key of a RegistryStore, as an HKEY is to a registry key.
// It names the key by its path, so it stays harmless when the key is
// deleted under it: operations then fail with "not found". The store must
// outlive its handles. Failures are Win32-compatible codes (0 = success).
#include "platform/RegistryNode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class RegistryStore;
struct RegistryOpenResult;

class RegistryKey {
public:
    RegistryKey() = default;

    bool IsOpen() const { return m_store != nullptr; }
    bool IsWritable() const { return m_writable; }
    std::string GetPath() const { return JoinRegKeyPath(m_path); }

    std::optional<RegValue> Query(std::string_view name) const;
    // The value only when it has the asked type.
    std::optional<uint32_t> QueryDword(std::string_view name) const;
    std::optional<std::string> QueryString(std::string_view name) const;

    uint32_t SetValue(std::string_view name, const RegValue& value) const;
    uint32_t SetDword(std::string_view name, uint32_t value) const;
    uint32_t SetString(std::string_view name, std::string_view text) const;
    uint32_t SetBinary(std::string_view name, std::string_view data) const;
    // 2 (not found) when there is no such value.
    uint32_t DeleteValue(std::string_view name) const;

    // Sub-key paths are relative and may hold several "\"-separated names.
    RegistryOpenResult CreateSubKey(std::string_view subPath) const;
    RegistryOpenResult OpenSubKey(std::string_view subPath, bool writable) const;
    // Deletes the sub-key with everything below it.
    uint32_t DeleteSubKey(std::string_view subPath) const;

    // Copies every value and sub-key of source into this key, over what is
    // here already.
    uint32_t CopyTree(const RegistryKey& source) const;

    // Names in case-insensitive order.
    std::vector<std::string> EnumValueNames() const;
    std::vector<std::string> EnumSubKeyNames() const;

private:
    friend class RegistryStore;
    RegistryKey(RegistryStore* store, std::vector<std::string> path, bool writable)
        : m_store(store), m_path(std::move(path)), m_writable(writable) {}

    RegistryStore* m_store = nullptr;
    std::vector<std::string> m_path;
    bool m_writable = false;
};

// The result of opening a key: the handle, or the error that kept it
// closed; created tells that the key was made by this call.
struct RegistryOpenResult {
    RegistryKey key;
    uint32_t error = 0;
    bool created = false;
};
