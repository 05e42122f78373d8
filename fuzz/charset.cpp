// CharsetToUtf8 with arbitrary bytes and charset names. The first byte picks
// a known charset name, or (past the list) says that the name follows, up to
// the first newline; the rest is the page text.
#include "foundation/Charset.h"

#include "foundation/Utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr const char* kNames[] = {
    "",       "utf-8",     "us-ascii", "windows-1252", "iso-8859-1", "windows-1251",
    "koi8-r", "shift_jis", "euc-jp",   "iso-2022-jp",  "gb18030",    "big5",
    "euc-kr", "utf-16",    "utf-16be", "utf-32",       "utf-7",      "UTF8",
};
constexpr std::size_t kNameCount = sizeof kNames / sizeof kNames[0];

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string_view charset;
    const std::size_t pick = data[0] % (kNameCount + 1);
    if (pick < kNameCount) {
        charset = kNames[pick];
    } else {
        const std::size_t newline = input.find('\n');
        charset = input.substr(0, newline);
        input.remove_prefix(newline == std::string_view::npos ? input.size() : newline + 1);
    }
    const std::string out = CharsetToUtf8(input, charset);
    if (!IsValidUtf8(out))
        std::abort();
    return 0;
}
