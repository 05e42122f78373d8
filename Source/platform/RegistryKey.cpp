/*
 * Forwards each handle operation to the owning RegistryStore with the key's stored path, after
 * checking that the handle is open and, for changes, writable. Sub-key operations build the child
 * path with Below, which enforces the depth limit, and CopyTree combines enumeration, query, set
 * and create to copy a branch recursively.
 */
#include "platform/RegistryKey.h"

#include "platform/RegistryStore.h"
#include "platform/SystemError.h"

// A default-constructed handle has no store, so reads on it give nothing instead of an error.
std::optional<RegValue> RegistryKey::Query(std::string_view name) const {
    return m_store ? m_store->Query(m_path, name) : std::nullopt;
}

std::optional<uint32_t> RegistryKey::QueryDword(std::string_view name) const {
    const auto value = Query(name);
    if (!value || value->type != RegType::Dword)
        return std::nullopt;
    return value->dword;
}

std::optional<std::string> RegistryKey::QueryString(std::string_view name) const {
    auto value = Query(name);
    if (!value || value->type != RegType::String)
        return std::nullopt;
    // value is a local optional, so its bytes can be moved out.
    return std::move(value->bytes);
}

// Each writing method checks the store before writability, so a closed handle reports
// kInvalidHandle even though it is also not writable.
uint32_t RegistryKey::SetValue(std::string_view name, const RegValue& value) const {
    if (!m_store)
        return sys::kInvalidHandle;
    if (!m_writable)
        return sys::kAccessDenied;
    return m_store->SetValue(m_path, name, value);
}

uint32_t RegistryKey::SetDword(std::string_view name, uint32_t value) const {
    return SetValue(name, RegValue::MakeDword(value));
}

uint32_t RegistryKey::SetString(std::string_view name, std::string_view text) const {
    return SetValue(name, RegValue::MakeString(text));
}

uint32_t RegistryKey::SetBinary(std::string_view name, std::string_view data) const {
    return SetValue(name, RegValue::MakeBinary(data));
}

uint32_t RegistryKey::DeleteValue(std::string_view name) const {
    if (!m_store)
        return sys::kInvalidHandle;
    if (!m_writable)
        return sys::kAccessDenied;
    return m_store->DeleteValue(m_path, name);
}

namespace {

// base followed by the components of a relative path, within the depth limit.
std::optional<std::vector<std::string>> Below(const std::vector<std::string>& base,
                                              std::string_view subPath) {
    // The limit counts this key's own components too: at depth 510, a two-component sub-path fits
    // exactly, while a three-component one gives nullopt.
    auto sub = SplitRegKeyPath(subPath);
    if (!sub || base.size() + sub->size() > kRegMaxDepth)
        return std::nullopt;
    sub->insert(sub->begin(), base.begin(), base.end());
    return sub;
}

} // namespace

RegistryOpenResult RegistryKey::CreateSubKey(std::string_view subPath) const {
    if (!m_store)
        return {{}, sys::kInvalidHandle, false};
    if (!m_writable)
        return {{}, sys::kAccessDenied, false};
    auto path = Below(m_path, subPath);
    if (!path)
        return {{}, sys::kInvalidName, false};
    // The new sub-key is opened writable; only a writable parent reaches this call.
    return m_store->OpenPath(std::move(*path), true, true);
}

RegistryOpenResult RegistryKey::OpenSubKey(std::string_view subPath, bool writable) const {
    if (!m_store)
        return {{}, sys::kInvalidHandle, false};
    auto path = Below(m_path, subPath);
    if (!path)
        return {{}, sys::kInvalidName, false};
    // An empty sub-path reopens this key itself, possibly with different writability.
    return m_store->OpenPath(std::move(*path), false, writable);
}

uint32_t RegistryKey::DeleteSubKey(std::string_view subPath) const {
    if (!m_store)
        return sys::kInvalidHandle;
    if (!m_writable)
        return sys::kAccessDenied;
    const auto path = Below(m_path, subPath);
    // A sub-path with no components, such as "" or "\", would name this key itself, so it is
    // refused rather than deleting this key.
    if (!path || path->size() == m_path.size())
        return sys::kInvalidName;
    return m_store->DeleteKey(*path);
}

// Values are copied before sub-keys and the first failure stops the copy, leaving what was written
// so far in place. Recursion depth is bounded by the depth limit Below applies to each created
// path.
uint32_t RegistryKey::CopyTree(const RegistryKey& source) const {
    for (const auto& name : source.EnumValueNames())
        if (const auto value = source.Query(name))
            if (const uint32_t error = SetValue(name, *value))
                return error;
    for (const auto& name : source.EnumSubKeyNames()) {
        const RegistryOpenResult from = source.OpenSubKey(name, false);
        const RegistryOpenResult to = CreateSubKey(name);
        // The source's open error takes precedence over the target's.
        if (const uint32_t error = from.error ? from.error : to.error)
            return error;
        if (const uint32_t error = to.key.CopyTree(from.key))
            return error;
    }
    return 0;
}

std::vector<std::string> RegistryKey::EnumValueNames() const {
    return m_store ? m_store->EnumNames(m_path, false) : std::vector<std::string>{};
}

std::vector<std::string> RegistryKey::EnumSubKeyNames() const {
    return m_store ? m_store->EnumNames(m_path, true) : std::vector<std::string>{};
}
