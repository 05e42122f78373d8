/*
 * Converts between the registry tree and its text form and walks the tree by path.
 * ParseRegistryText reads line by line, a bracketed line choosing the current key and each value
 * line adding to it; WriteRegistryText walks the tree depth first, printing each key's header and
 * values in map order. AppendQuoted and ReadQuoted share one escape scheme, so written names and
 * strings read back to the same bytes, and SplitRegKeyPath enforces the name and depth limits.
 */
#include "platform/RegistryNode.h"

#include "platform/HexDigit.h"

#include <algorithm>
#include <cstdio>

namespace {

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Backslash, quote, newline, carriage return and tab get short escapes, other control bytes become
// \x with two lowercase hex digits (byte 0x01 is written \x01), and bytes at 0x80 and above are
// copied unchanged.
void AppendQuoted(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (IsControl(c)) {
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

// Reads a quoted text at pos (which holds the opening quote) and moves pos
// past the closing quote.
std::optional<std::string> ReadQuoted(std::string_view line, std::size_t& pos) {
    // An unknown escape, a bad \x digit or a line ending before the closing quote all give
    // nullopt, with pos left where reading stopped.
    if (pos >= line.size() || line[pos] != '"')
        return std::nullopt;
    std::string text;
    for (++pos; pos < line.size(); ++pos) {
        const char ch = line[pos];
        if (ch == '"') {
            ++pos;
            return text;
        }
        if (ch != '\\') {
            text += ch;
            continue;
        }
        if (++pos >= line.size())
            return std::nullopt;
        switch (line[pos]) {
        case '\\': text += '\\'; break;
        case '"': text += '"'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        case 'x': {
            // pos is at the x, so both digits at pos + 1 and pos + 2 must lie inside the line
            // before they are read.
            if (pos + 2 >= line.size())
                return std::nullopt;
            const int hi = HexDigitValue(line[pos + 1]), lo = HexDigitValue(line[pos + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            text += static_cast<char>(hi * 16 + lo);
            pos += 2;
            break;
        }
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

// The prefix picks the type; anything else must be exactly one quoted string, since pos has to
// reach the end.
std::optional<RegValue> ReadData(std::string_view data) {
    if (data.starts_with("dword:")) {
        data.remove_prefix(6);
        // At most eight hex digits fit 32 bits, so the sum below cannot overflow; "dword:2a"
        // yields 42.
        if (data.empty() || data.size() > 8)
            return std::nullopt;
        uint32_t value = 0;
        for (const char ch : data) {
            const int d = HexDigitValue(ch);
            if (d < 0)
                return std::nullopt;
            value = value * 16 + static_cast<uint32_t>(d);
        }
        return RegValue::MakeDword(value);
    }
    if (data.starts_with("hex:")) {
        data.remove_prefix(4);
        std::string bytes;
        // Each byte is two hex digits, with a comma checked every third character: for "01,ff", i
        // = 0 reads 0x01 and checks the comma at 2, then i = 3 reads 0xff at the end. An empty
        // list gives an empty binary value.
        for (std::size_t i = 0; i < data.size(); i += 3) {
            if (i + 2 > data.size() || (i + 2 < data.size() && data[i + 2] != ','))
                return std::nullopt;
            const int hi = HexDigitValue(data[i]), lo = HexDigitValue(data[i + 1]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            bytes += static_cast<char>(hi * 16 + lo);
        }
        return RegValue::MakeBinary(bytes);
    }
    std::size_t pos = 0;
    auto text = ReadQuoted(data, pos);
    if (!text || pos != data.size())
        return std::nullopt;
    return RegValue::MakeString(*text);
}

void WriteNode(std::string& out, const RegistryNode& node, std::vector<std::string>& path) {
    // The root gets a header only when it holds values, written "[]", which reads back as the
    // empty path naming the root; every other key gets a header even when empty, so empty keys
    // survive a write and read.
    if (!path.empty() || !node.values.empty()) {
        out += '[';
        out += JoinRegKeyPath(path);
        out += "]\n";
    }
    for (const auto& [name, value] : node.values) {
        AppendQuoted(out, name);
        out += '=';
        switch (value.type) {
        case RegType::Dword: {
            char hex[16];
            // "dword:" plus eight digits and the terminator use 15 of the 16 bytes; below, a
            // comma, two digits and the terminator fill hex[4].
            std::snprintf(hex, sizeof hex, "dword:%08x", value.dword);
            out += hex;
            break;
        }
        case RegType::Binary: {
            out += "hex:";
            for (std::size_t i = 0; i < value.bytes.size(); ++i) {
                char hex[4];
                std::snprintf(hex, sizeof hex, i ? ",%02x" : "%02x",
                              static_cast<unsigned char>(value.bytes[i]));
                out += hex;
            }
            break;
        }
        case RegType::String: AppendQuoted(out, value.bytes); break;
        }
        out += '\n';
    }
    if (!path.empty() || !node.values.empty())
        out += '\n';
    // path is shared across the recursion and restored after each child, so its size follows the
    // depth of the tree.
    for (const auto& [name, child] : node.subKeys) {
        path.push_back(name);
        WriteNode(out, *child, path);
        path.pop_back();
    }
}

} // namespace

std::optional<std::vector<std::string>> SplitRegKeyPath(std::string_view path) {
    std::vector<std::string> components;
    std::size_t start = 0;
    // The loop runs once past the last separator so a final component is read; an empty path, or
    // one of separators only, gives an empty list naming the starting key.
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty()) {
            // The depth test comes before adding, so the 513th component is refused.
            if (part.size() > kRegMaxKeyName || components.size() == kRegMaxDepth ||
                std::any_of(part.begin(), part.end(),
                            [](char c) { return IsControl(static_cast<unsigned char>(c)); }))
                return std::nullopt;
            components.emplace_back(part);
        }
        start = end + 1;
    }
    return components;
}

std::string JoinRegKeyPath(const std::vector<std::string>& components) {
    std::string path;
    for (const auto& c : components) {
        if (!path.empty())
            path += '\\';
        path += c;
    }
    return path;
}

RegistryNode* RegistryNode::Find(const std::vector<std::string>& path) {
    RegistryNode* node = this;
    for (const auto& name : path) {
        const auto it = node->subKeys.find(name);
        if (it == node->subKeys.end())
            return nullptr;
        node = it->second.get();
    }
    return node;
}

RegistryNode& RegistryNode::Create(const std::vector<std::string>& path, bool* created) {
    RegistryNode* node = this;
    bool made = false;
    for (const auto& name : path) {
        auto& slot = node->subKeys[name];
        // made is overwritten at each step, so created reports only the last component; an empty
        // path returns this node with created false.
        made = !slot;
        if (made)
            slot = std::make_unique<RegistryNode>();
        node = slot.get();
    }
    if (created)
        *created = made;
    return *node;
}

bool RegistryNode::Remove(const std::vector<std::string>& path) {
    if (path.empty())
        return false;
    RegistryNode* parent = Find({path.begin(), path.end() - 1});
    return parent && parent->subKeys.erase(path.back()) > 0;
}

std::unique_ptr<RegistryNode> ParseRegistryText(std::string_view text, bool* damaged) {
    auto root = std::make_unique<RegistryNode>();
    RegistryNode* current = nullptr;
    bool understood = true;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(0, end);
        // min keeps the last line, which has no newline, from removing past the end.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const auto path = SplitRegKeyPath(line.substr(1, line.size() - 2));
            // A header that fails to split leaves no current key, so its value lines are dropped
            // and each marks the text damaged; repeated headers for one key merge into it.
            current = path ? &root->Create(*path) : nullptr;
            understood = understood && path;
            continue;
        }
        std::size_t pos = 0;
        // Lines before any header, names over kRegMaxValueName and lines without "=" right after
        // the name are rejected; a later line for the same name replaces the earlier value.
        auto name = current ? ReadQuoted(line, pos) : std::nullopt;
        auto value =
            name && name->size() <= kRegMaxValueName && pos < line.size() && line[pos] == '='
                ? ReadData(line.substr(pos + 1))
                : std::nullopt;
        if (value)
            current->values[*name] = std::move(*value);
        else
            understood = false;
    }
    if (damaged)
        *damaged = !understood;
    return root;
}

std::string WriteRegistryText(const RegistryNode& root) {
    std::string out = "; Settings: [key] lines, each followed by its values.\n\n";
    std::vector<std::string> path;
    WriteNode(out, root, path);
    return out;
}
