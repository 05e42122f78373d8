/*
 * Tests CBodyFile, the sink a download body is written through. Text bodies must come out with
 * every line end as CR LF, however the body is split across Add calls. UTF-16, binary and
 * NUL-bearing bodies must stay unchanged. Held bodies move to a file past the memory limit, a stop
 * is seen after the current chunk, the byte limit is enforced and write failures are reported.
 * WriteThrough runs one Open, SetText, ExpectSize, Add, Finish sequence and returns what was kept,
 * from memory or from the file.
 */
#include "site/download/BodyFile.h"

#include "foundation/AppHost.h"
#include "harness/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

// body is what gets fed in, text and utf16 go to SetText, and written is the exact byte string
// expected to be kept.
struct LineEndCase {
    const char* name;
    std::string body;
    bool text;
    bool utf16;
    std::string written;
};

// Feeds the body in pieces of the given size (0: all at once); returns what
// was kept, in memory or in the file.
// announced is the size the server named (0: none).
// storage is what a held body starts in.
std::string WriteThrough(const TempDir& dir, const LineEndCase& c, size_t piece,
                         size_t memoryLimit = 0, int64_t announced = 0, std::string storage = {}) {
    const std::string path = dir.File("body");
    // Removing the last case's file lets a body held in memory be checked by the file's absence.
    std::remove(path.c_str());
    CBodyFile file(CBodyFile::kMaxBodyBytes, memoryLimit, std::move(storage));
    EXPECT_TRUE(file.Open(path));
    file.SetText(c.text, c.utf16);
    file.ExpectSize(announced);
    // A piece of 0 means one Add covering the whole body. The step is at least 1, so it is never
    // zero.
    const size_t step = piece ? piece : std::max<size_t>(c.body.size(), 1);
    // The last piece takes whatever remains: a 2500-byte body in steps of 1000 is added as 1000,
    // 1000 and 500.
    for (size_t at = 0; at < c.body.size(); at += step)
        EXPECT_EQ(file.Add(c.body.data() + at, std::min(step, c.body.size() - at)),
                  CBodyFile::kContinue);
    EXPECT_EQ(file.Finish(), CBodyFile::kContinue);
    EXPECT_EQ(file.GetBytesReceived(), static_cast<int64_t>(c.body.size()));
    if (file.IsInMemory()) {
        EXPECT_FALSE(std::filesystem::exists(path));
        return file.TakeMemory();
    }
    return ReadFileBytes(path);
}

TEST(BodyFileTest, TextLineEndsBecomeCrLfWhateverTheChunking) {
    // 1023 filler bytes put the next byte at offset 1023, the position the "chunk" cases below
    // rely on.
    const std::string full(1023, 'x');
    const LineEndCase cases[] = {
        {"lone CR, lone LF, CR LF", "a\rb\nc\r\nd", true, false, "a\r\nb\r\nc\r\nd"},
        {"ends in a lone CR", "abc\r", true, false, "abc\r\n"},
        {"CR LF across a chunk boundary", full + "\r\ny", true, false, full + "\r\ny"},
        {"CR ends a chunk, the next has only LF", full + "\rz\nw", true, false,
         full + "\r\nz\r\nw"},
        {"LF LF stays two line ends", "a\n\nb", true, false, "a\r\n\r\nb"},
        {"UTF-16 is written unchanged", "a\0\nb\0\r\0"s, true, true, "a\0\nb\0\r\0"s},
        {"NUL in the first chunk", "a\0b\nc"s, true, false, "a\0b\nc"s},
        {"NUL only after the first chunk", full + "x\0\n"s, true, false, full + "x\0\r\n"s},
        {"binary is written unchanged", "a\nb\r", false, false, "a\nb\r"},
        {"empty body", "", true, false, ""},
    };
    TempDir dir;
    for (const LineEndCase& c : cases) {
        // Pieces are the whole body, single bytes, and 1000 bytes, which splits the 1023-byte
        // filler.
        for (size_t piece : {0, 1, 1000}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            EXPECT_EQ(WriteThrough(dir, c, piece), c.written);
            // Held in memory, or moved to the file once it outgrows 1 KB.
            EXPECT_EQ(WriteThrough(dir, c, piece, 4096), c.written);
            EXPECT_EQ(WriteThrough(dir, c, piece, 1024), c.written);
            // Storage reused from another body brings none of its bytes.
            EXPECT_EQ(WriteThrough(dir, c, piece, 4096, 0, std::string(3000, 'z')), c.written);
            // A size named by the server, true or not, changes nothing kept.
            for (int64_t announced :
                 {int64_t{0}, int64_t{1}, int64_t(c.body.size()), int64_t{1} << 40}) {
                EXPECT_EQ(WriteThrough(dir, c, piece, 4096, announced), c.written);
                EXPECT_EQ(WriteThrough(dir, c, piece, 1024, announced), c.written);
            }
        }
    }
}

// Line ends of every kind at every place of a chunk and of the blocks a
// chunk is read in, against the rule written out byte by byte.
TEST(BodyFileTest, LineEndsAnywhereInAChunkConvertAsByTheRule) {
    // Line lengths run from 0 to 36 and the seven endings cycle, so line ends fall at many offsets
    // within each piece.
    const char* const ends[] = {"\n", "\r", "\r\n", "\n\r", "\r\r", "\n\n", "\r\n\r\n"};
    std::string body;
    for (size_t line = 0; body.size() < 5000; ++line)
        body += std::string(line % 37, static_cast<char>('a' + line % 26)) + ends[line % 7];
    std::string expected;
    bool lastWasCr = false;
    // The rule: each CR becomes CR LF, an LF right after a CR is dropped, and any other LF becomes
    // CR LF. For example, "\n\r" gives "\r\n\r\n", and "\r\n" stays "\r\n".
    for (const char c : body) {
        if (c == '\r' || (c == '\n' && !lastWasCr))
            expected += "\r\n";
        else if (c != '\n')
            expected += c;
        lastWasCr = c == '\r';
    }
    TempDir dir;
    const LineEndCase c{"mixed", body, true, false, expected};
    // Pieces of 15, 16 and 17 put piece edges just before, at and after each multiple of 16.
    for (size_t piece : {0, 1, 15, 16, 17, 1000}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(WriteThrough(dir, c, piece), expected);
        // A 1 MB memory limit keeps this roughly 5000-byte body in memory.
        EXPECT_EQ(WriteThrough(dir, c, piece, 1 << 20), expected);
    }
}

TEST(BodyFileTest, StopIsSeenAfterTheCurrentChunk) {
    TempDir dir;
    CBodyFile file;
    ASSERT_TRUE(file.Open(dir.File("body")));
    const std::string body(5000, 'z');
    // exchange returns the earlier state, so it can be put back before anything is checked.
    const int state = g_appState.exchange(kAppStopping);
    const CBodyFile::Result result = file.Add(body.data(), body.size());
    g_appState = state;
    EXPECT_EQ(result, CBodyFile::kStopped);
    file.Finish();
    // Only the first chunk of the 5000 bytes was written before the stop was seen.
    EXPECT_EQ(ReadFileBytes(dir.File("body")).size(), CBodyFile::kChunkSize);
}

TEST(BodyFileTest, NoMoreThanTheLimitReachesTheFile) {
    struct Case {
        const char* name;
        std::vector<size_t> pieces;
        CBodyFile::Result last;
        size_t kept;
    };
    const Case cases[] = {
        {"exactly the limit", {2000, 500}, CBodyFile::kContinue, 2500},
        {"one byte more", {2500, 1}, CBodyFile::kFull, 2500},
        {"over it in one piece", {9000}, CBodyFile::kFull, 2500},
        {"over it inside a partial chunk", {700, 700, 700, 700}, CBodyFile::kFull, 2500},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A limit of 2500 bytes: anything beyond it is refused with kFull and never reaches the
        // file, and Finish still succeeds afterwards.
        CBodyFile file(2500);
        ASSERT_TRUE(file.Open(dir.File("body")));
        CBodyFile::Result result = CBodyFile::kContinue;
        for (size_t piece : c.pieces)
            result = file.Add(std::string(piece, 'b').data(), piece);
        EXPECT_EQ(result, c.last);
        EXPECT_EQ(file.Finish(), CBodyFile::kContinue);
        EXPECT_EQ(ReadFileBytes(dir.File("body")).size(), c.kept);
    }
}

TEST(BodyFileTest, FailuresToOpenOrWriteAreReported) {
    TempDir dir;
    CBodyFile missingFolder;
    // Open does not create missing folders.
    EXPECT_FALSE(missingFolder.Open(dir.File("no/such/folder/body")));

    // The device takes buffered writes and fails when they are flushed.
    CBodyFile full;
    ASSERT_TRUE(full.Open("/dev/full"));
    EXPECT_EQ(full.Add("abc", 3), CBodyFile::kContinue);
    EXPECT_EQ(full.Finish(), CBodyFile::kWriteFailed);

    // A 64 KB body is more than can stay buffered, so it reaches the device during Add, and Add
    // itself reports kWriteFailed.
    CBodyFile fullChunks;
    ASSERT_TRUE(fullChunks.Open("/dev/full"));
    const std::string body(64 * 1024, 'q');
    EXPECT_EQ(fullChunks.Add(body.data(), body.size()), CBodyFile::kWriteFailed);
}

} // namespace
