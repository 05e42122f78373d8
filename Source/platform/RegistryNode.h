#pragma once
// The in-memory tree of the settings store: keys holding typed values and
// sub-keys. Names compare without regard to ASCII letter case and keep the
// case they were first made with, as the Windows registry does.
#include "platform/AsciiNoCase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The value types keep their Windows numbers.
enum class RegType : uint32_t { String = 1, Binary = 3, Dword = 4 };

struct RegValue {
    RegType type = RegType::String;
    uint32_t dword = 0; // Dword
    std::string bytes;  // String (no terminator) or Binary

    static RegValue MakeDword(uint32_t value) { return {RegType::Dword, value, {}}; }
    static RegValue MakeString(std::string_view text) {
        return {RegType::String, 0, std::string(text)};
    }
    static RegValue MakeBinary(std::string_view data) {
        return {RegType::Binary, 0, std::string(data)};
    }
    bool operator==(const RegValue&) const = default;
};

// Limits of the Windows registry; longer names and deeper paths are refused,
// which also bounds every walk over a tree read from a file.
constexpr std::size_t kRegMaxKeyName = 255;
constexpr std::size_t kRegMaxValueName = 16383;
constexpr std::size_t kRegMaxDepth = 512;

// The components of a "\"-separated key path (empty components are skipped),
// or nothing when a component is too long or holds a control character, or
// the path is too deep.
std::optional<std::vector<std::string>> SplitRegKeyPath(std::string_view path);
std::string JoinRegKeyPath(const std::vector<std::string>& components);

class RegistryNode {
public:
    std::map<std::string, RegValue, LessNoCase> values;
    std::map<std::string, std::unique_ptr<RegistryNode>, LessNoCase> subKeys;

    // The node at path below this one, or nullptr.
    RegistryNode* Find(const std::vector<std::string>& path);
    // The node at path, made with its missing parents; created tells whether
    // the node itself is new.
    RegistryNode& Create(const std::vector<std::string>& path, bool* created = nullptr);
    // Removes the node at path with everything below it; false when missing.
    bool Remove(const std::vector<std::string>& path);
};

// The store's file form: "[key\path]" lines, each followed by its values as
// "name"=dword:0000002a, "name"="text" or "name"=hex:01,ff, and "; " comment
// lines. Lines that do not parse are skipped, and damaged (when given) tells
// whether there were any.
std::unique_ptr<RegistryNode> ParseRegistryText(std::string_view text, bool* damaged = nullptr);
std::string WriteRegistryText(const RegistryNode& root);
