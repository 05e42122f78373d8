#include "site/parse/ScannerInput.h"
#include "foundation/Error.h"
#include "support/BytesFile.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The pieces RefillScannerBuffer gives, asking for at most `chunk` bytes a
// time.
std::vector<std::string> ReadPieces(CScannerInput input, std::size_t chunk) {
    std::vector<std::string> pieces;
    char buffer[kScannerReadSize + 1];
    while (std::size_t n = RefillScannerBuffer(input, buffer, chunk)) {
        EXPECT_LE(n, std::min(chunk, kScannerReadSize));
        pieces.emplace_back(buffer, n);
    }
    return pieces;
}

// Everything read from a file holding bytes; the same bytes read in place
// must arrive in the same pieces, so that a scanner sees the same buffers.
std::string ReadAll(std::string_view bytes, bool textMode, std::size_t chunk) {
    FilePtr file = OpenBytes(bytes);
    const std::vector<std::string> pieces = ReadPieces({file.get(), textMode}, chunk);
    EXPECT_EQ(ReadPieces({bytes, textMode}, chunk), pieces);
    std::string out;
    for (const std::string& piece : pieces)
        out += piece;
    return out;
}

TEST(ScannerInputTest, TextModeFoldsLineEndsAcrossReads) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text; // text mode
    };
    const Case cases[] = {
        {"pairs", "a\r\nb\r\n", "a\nb\n"},
        {"lone CR kept", "a\rb\r", "a\rb\r"},
        {"CR CR LF", "a\r\r\nb", "a\r\nb"},
        {"LF CR", "a\n\rb", "a\n\rb"},
        {"only a pair", "\r\n", "\n"},
        {"empty", "", ""},
        {"NUL and 0x1A pass",
         std::string("a\0b\x1a"
                     "c",
                     5),
         std::string("a\0b\x1a"
                     "c",
                     5)},
    };
    for (const Case& c : cases) {
        // Every chunk size puts the CR of some pair at the end of a read.
        for (std::size_t chunk : {1, 2, 3, 5, 8192}) {
            SCOPED_TRACE(std::string(c.name) + " chunk " + std::to_string(chunk));
            EXPECT_EQ(ReadAll(c.bytes, true, chunk), c.text);
            EXPECT_EQ(ReadAll(c.bytes, false, chunk), c.bytes);
        }
    }
}

TEST(ScannerInputTest, ReadsAreBoundedAndWholeFileArrives) {
    std::string big;
    for (int i = 0; i < 5000; ++i)
        big += "line\r\n";
    std::string folded;
    for (int i = 0; i < 5000; ++i)
        folded += "line\n";
    EXPECT_EQ(ReadAll(big, true, 1 << 20), folded);

    // Lines of odd lengths put a pair, and a lone CR, at every place in the
    // blocks the folding copies at once.
    std::string odd;
    std::string oddFolded;
    for (int i = 0; i < 3000; ++i) {
        const std::string line(static_cast<std::size_t>(i % 23), 'x');
        odd += line + (i % 5 ? "\r\n" : "\r");
        oddFolded += line + (i % 5 ? "\n" : "\r");
    }
    EXPECT_EQ(ReadAll(odd, true, 1 << 20), oddFolded);
}

TEST(ScannerInputTest, BytesBeforeAFailedReadArriveThenItThrows) {
    FilePtr file = FailingFile("abc\r");
    CScannerInput input{file.get(), true};
    char buffer[16];
    ASSERT_EQ(RefillScannerBuffer(input, buffer, sizeof buffer), 4u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_THROW(RefillScannerBuffer(input, buffer, sizeof buffer), CError);
}

} // namespace
