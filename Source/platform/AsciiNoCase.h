#pragma once
// Text compared and lowered with ASCII letters folded and every other byte
// kept as it is, whatever the locale: addresses, header and registry names,
// charset labels and markup names are all compared this way, and a UTF-8
// sequence is never changed by it.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

constexpr bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }

constexpr char FoldAsciiCase(char c) {
    return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        c = FoldAsciiCase(c);
    return lower;
}

// Whether the text holds an ASCII capital letter.
inline bool HasAsciiUpper(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return IsAsciiUpper(c); });
}

inline bool EqualNoCase(std::string_view a, std::string_view b) {
    // Most texts compared are equal byte for byte (addresses found again):
    // a plain comparison says so at once.
    return a.size() == b.size() &&
           (a == b || std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                return FoldAsciiCase(x) == FoldAsciiCase(y);
            }));
}

// An empty prefix or suffix starts and ends every text.
inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

inline bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// The first position of pattern in text; 0 for an empty pattern,
// std::string::npos when there is none.
inline std::size_t FindNoCase(std::string_view text, std::string_view pattern) {
    const auto it =
        std::search(text.begin(), text.end(), pattern.begin(), pattern.end(),
                    [](char a, char b) { return FoldAsciiCase(a) == FoldAsciiCase(b); });
    if (it == text.end() && !pattern.empty())
        return std::string::npos;
    return static_cast<std::size_t>(it - text.begin());
}

// Orders by the folded bytes taken unsigned, so that names sort the same on
// every machine; usable as a map's transparent comparator.
struct LessNoCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                return static_cast<unsigned char>(FoldAsciiCase(x)) <
                       static_cast<unsigned char>(FoldAsciiCase(y));
            });
    }
};
