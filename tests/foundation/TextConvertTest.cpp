#include "foundation/TextConvert.h"

#include "foundation/Charset.h"
#include "foundation/Utf8.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr const char* kFffd = "\xEF\xBF\xBD";

TEST(TextConvertTest, SanitizeReplacesEachInvalidPart) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"caf\xE9 x", std::string("caf") + kFffd + " x"},
        {"\xC0\xAF", std::string(kFffd) + kFffd},             // overlong
        {"\xED\xA0\x80", std::string(kFffd) + kFffd + kFffd}, // surrogate
        {"\xE2\x82", kFffd},                                  // cut at the end
        {"\xE2\x82x", std::string(kFffd) + "x"},
        {"\xF4\x90\x80\x80", std::string(kFffd) + kFffd + kFffd + kFffd}, // above U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SanitizeUtf8(c.in), c.out) << c.in;
        EXPECT_EQ(AnsiToUtf8(c.in), c.out);
    }
}

TEST(TextConvertTest, CharsetToUtf8) {
    struct Case {
        std::string bytes;
        const char* charset;
        std::string utf8;
    };
    const Case cases[] = {
        // A lone high byte declared UTF-8 is 8-bit text.
        {"caf\xE9 x", "utf-8", "caf\xC3\xA9 x"},
        {"caf\xE9", "US-ASCII", "caf\xC3\xA9"},
        {"caf\xC3\xA9 x", "UTF-8", "caf\xC3\xA9 x"},
        // Two high bytes in a row decide for UTF-8, even where it is wrong.
        {"\xE9\xE8", "utf-8", std::string(kFffd) + kFffd},
        {"\xCF\xF0\xE8\xE2\xE5\xF2", "windows-1251",
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},   // Привет
        {"\xCD\xC9\xD2", "koi8-r", "\xD0\xBC\xD0\xB8\xD1\x80"}, // мир
        {"\x80 \x9F", "", "\xE2\x82\xAC \xC5\xB8"},             // windows-1252 by default
        // Undeclared: valid UTF-8 is read as such; a declaration still holds.
        {"caf\xC3\xA9 \xE2\x80\x94", "", "caf\xC3\xA9 \xE2\x80\x94"},
        {"\xC3\xA9", "windows-1252", "\xC3\x83\xC2\xA9"},
        {"caf\xE9 \xC3\xA9", "", "caf\xC3\xA9 \xC3\x83\xC2\xA9"},
        {"\x80", "iso-8859-1", "\xE2\x82\xAC"}, // Latin-1 labels too
        {"\x80", "no-such-charset", "\xE2\x82\xAC"},
        {"\x80", "utf-8//TRANSLIT", "\xE2\x82\xAC"},         // option syntax refused
        {"\x81x", "windows-1252", std::string(kFffd) + "x"}, // undefined byte
        {"plain <a>", "shift_jis", "plain <a>"},
        {"\x93\xfa\x96\x7b", "Shift_JIS", "\xE6\x97\xA5\xE6\x9C\xAC"}, // 日本
        {"\x93", "shift_jis", kFffd},                                  // cut off at the end
        {"\x1B$B<R\x1B(B", "iso-2022-jp", "\xE7\xA4\xBE"},             // 7-bit but not ASCII
        {"", "utf-8", ""},
    };
    for (const auto& c : cases) {
        const std::string out = CharsetToUtf8(c.bytes, c.charset);
        EXPECT_EQ(out, c.utf8) << c.charset << ": " << c.bytes;
        EXPECT_TRUE(IsValidUtf8(out));
    }
}

TEST(TextConvertTest, CharsetDecodersWorkOnSeveralThreads) {
    // Each thread has its own descriptors; run the same decodes at once.
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&wrong] {
            for (int i = 0; i < 200; ++i)
                if (CharsetToUtf8("\xCF\xF0", "windows-1251") != "\xD0\x9F\xD1\x80" ||
                    CharsetToUtf8("\xE9", std::to_string(i)) != "\xC3\xA9")
                    ++wrong;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong, 0);
}

} // namespace
