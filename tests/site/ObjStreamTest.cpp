/*
 * Checks the object stream's stored file format and its save behaviour. The fixture builds a test
 * object graph and writes it through the output stream into a temporary folder. Some tests read
 * the bytes back through the input stream; others inspect them at fixed offsets, checking the
 * header, the table of contents at the file's end and each object body byte for byte. The save
 * tests check that a failing, interrupted or size-limited write leaves the existing file as it was
 * and adds no file to the folder.
 */
#include "foundation/Error.h"
#include "harness/StreamTestClasses.h"
#include "harness/TempDir.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"
#include "support/RecordingAppHost.h"
#include "support/SiteFileBuilder.h"
#include "support/StreamTestGraph.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// Copies each character as one byte, so file contents read as a string can be compared with byte
// tables and read with GetU32.
std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

class ObjStreamTest : public ::testing::Test {
protected:
    // Classes are registered before the graph is built so that later reads can create objects from
    // their stored class tags; every test starts from the same graph.
    void SetUp() override {
        RegisterStreamTestClasses(classes);
        BuildTestGraph(web, shared);
    }
    // Always writes over a.site in the test's own folder, so a second call in one test replaces
    // the earlier bytes.
    std::vector<uint8_t> Written() {
        WriteTestFile(dir.File("a.site"), web);
        return Bytes(ReadFileBytes(dir.File("a.site")));
    }
    // Sorted so comparisons do not depend on listing order; any file the writer leaves behind
    // shows up here next to a.site.
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    RecordingAppHost host;
    TempDir dir;
    CPersistentClasses classes;
    CTestShared shared;
    CTestWeb web;
};

TEST_F(ObjStreamTest, RoundTripKeepsSharedCyclicNullAndEmbeddedReferences) {
    const std::vector<uint8_t> bytes = Written();
    CTestWeb read;
    OpenTestFile(classes, bytes, read);

    // The read graph holds new objects, so shared and cyclic references show only through the ids
    // in the text: the child whose next is #0 closes a cycle, and an item target of '-' is a null
    // reference.
    EXPECT_EQ(DescribeWeb(read), DescribeWeb(web));
    EXPECT_EQ(DescribeWeb(read), "web 'example' home #0 values\n"
                                 "#0 'home' status -1 next - shared 'S' item 'first'>#3 item ''>-\n"
                                 "  #1 'child' status 0 next #0 shared -\n"
                                 "  #2 '' status 0 next - shared -\n"
                                 "#3 'other' status 0 next #1 shared 'S'\n");
    ASSERT_TRUE(read.values);
    // Compared by content, since the read values are a different object from the written one.
    EXPECT_TRUE(*read.values == *web.values);
    // The shared object is read once; no node owns it, so the opener keeps it.
    EXPECT_EQ(read.nodes[0]->shared, read.nodes[1]->shared);
    ASSERT_EQ(read.sharedObjects.size(), 1u);
    EXPECT_EQ(read.sharedObjects[0].get(), read.nodes[0]->shared);
}

TEST_F(ObjStreamTest, HeaderTableAndBodyOrderAreExact) {
    const std::vector<uint8_t> bytes = Written();
    const uint8_t fixed[] = {'F', 'B', 'O',  'T',  2,   0,   0,   0,   0x00, 0x0A, 0x0D, 0x1B,
                             0,   0,   0xFF, 0xFE, 'B', 'R', 'O', 'Q', 'e',  't',  'i',  'S'};
    // Bodies start at 128 and the root reference follows, so anything shorter would make the
    // fixed-offset reads below run off the end.
    ASSERT_GT(bytes.size(), 128u);
    // The first 24 bytes are a fixed signature that does not depend on the graph.
    EXPECT_EQ(std::memcmp(bytes.data(), fixed, sizeof fixed), 0);
    EXPECT_EQ(GetU32(bytes, 24), uint32_t(ZELVARO_BUILD_NUMBER));
    const uint32_t dataStart = GetU32(bytes, 28), dataSize = GetU32(bytes, 32);
    const uint32_t tocOffset = GetU32(bytes, 36), tocSize = GetU32(bytes, 40);
    // Header, data and table of contents must tile the file with no gap: data right after the
    // 128-byte header, the table right after the data, ending at the file's last byte.
    EXPECT_EQ(dataStart, 128u);
    EXPECT_EQ(dataStart + dataSize, tocOffset);
    EXPECT_EQ(tocOffset + tocSize, bytes.size());
    for (std::size_t i = 44; i < 64; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    const std::string version =
        std::string(ZELVARO_VERSION) + " build " + std::to_string(ZELVARO_BUILD_NUMBER);
    // Read as a C string, so at least one zero byte must follow before offset 128; the loop after
    // it checks the remaining padding is zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[64])), version);
    for (std::size_t i = 64 + version.size(); i < 128; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    // The data region opens with the root's 32-bit reference, index 1, so the first body begins at
    // 132.
    EXPECT_EQ(GetU32(bytes, 128), 1u) << "the root's reference";

    const uint32_t count = GetU32(bytes, tocOffset);
    // A 32-bit count, then 18 bytes per entry; for the 11 entries below that is 4 + 198 = 202
    // bytes.
    EXPECT_EQ(tocSize, 4 + 18 * count);
    const uint8_t nullEntry[18] = {0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0};
    // Entry 0 is the null reference: index 0 with all-ones tag, offset and size, and no body.
    EXPECT_EQ(std::memcmp(&bytes[tocOffset + 4], nullEntry, 18), 0);
    // root, web, two nodes, values, shared, two items, two children: each once.
    EXPECT_EQ(count, 11u);
    // Each entry holds index, tag, offset and size at +0, +4, +8 and +12; offsets must chain, e.g.
    // the first body at 132 and the next at 132 plus the first's size.
    uint32_t expectedOffset = 132;
    std::vector<uint32_t> tags;
    for (uint32_t i = 1; i < count; ++i) {
        const std::size_t at = TocEntryOffset(bytes, i);
        EXPECT_EQ(GetU32(bytes, at), i);
        tags.push_back(GetU32(bytes, at + 4));
        EXPECT_EQ(GetU32(bytes, at + 8), expectedOffset)
            << "bodies lie in index order, back to back";
        expectedOffset += GetU32(bytes, at + 12);
    }
    // The chain ends exactly at the table, so no bytes lie between or after bodies.
    EXPECT_EQ(expectedOffset, tocOffset);
    // Breadth-first from the root: each body's new references follow it.
    const std::vector<uint32_t> order = {
        CTestRoot::kClassId,   CTestWeb::kClassId,  CTestNode::kClassId, CTestNode::kClassId,
        CTestValues::kClassId, CTestNode::kClassId, CTestNode::kClassId, CTestShared::kClassId,
        CTestItem::kClassId,   CTestItem::kClassId};
    EXPECT_EQ(tags, order);
}

TEST_F(ObjStreamTest, PrimitivesHaveTheirStoredForm) {
    // Chosen so sign and byte order show in the bytes: 0x1234 must appear as 0x34 0x12, so
    // integers are little-endian, and negative values are two's complement.
    CTestValues values;
    values.byte = 0x11;
    values.shortValue = -1;
    values.ushortValue = 0x1234;
    values.longValue = -2;
    values.intValue = 7;
    values.int64Value = 0x0102030405060708;
    values.rect = {1, -1, 3, 4};
    // One-element collections show each container's layout: a 32-bit count, then the elements,
    // with strings as a 32-bit length and their bytes.
    values.texts = {"ab"};
    values.meta = {{"k", "v"}};
    values.pairs = {{1, -1}};
    CTestWeb small;
    small.values = std::make_unique<CTestValues>(values);
    // Writes under its own name so a.site is left alone.
    const std::vector<uint8_t> bytes = [&] {
        WriteTestFile(dir.File("v.site"), small);
        return Bytes(ReadFileBytes(dir.File("v.site")));
    }();
    // The small web has no nodes, so the values object should be the third entry after root and
    // web; the assertion guards that index before the body is sliced out by its offset and size.
    const std::size_t at = TocEntryOffset(bytes, 3);
    ASSERT_EQ(GetU32(bytes, at + 4), CTestValues::kClassId);
    const std::vector<uint8_t> body(bytes.begin() + GetU32(bytes, at + 8),
                                    bytes.begin() + GetU32(bytes, at + 8) + GetU32(bytes, at + 12));
    const std::vector<uint8_t> expected = {
        0x11,                                        // byte
        0xFF, 0xFF,                                  // 16-bit -1
        0x34, 0x12,                                  // 16-bit
        0xFE, 0xFF, 0xFF, 0xFF,                      // 32-bit -2
        7,    0,    0,    0,                         // 32-bit
        8,    7,    6,    5,    4,    3,    2,    1, // 64-bit
        0,    0,    0,    0,                         // empty string
        1,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 3,    0,    0,    0,    4, 0,
        0,    0,                                                   // rectangle
        0,    0,    0,    0,                                       // no block
        0,    0,    0,    0,                                       // no picture
        1,    0,    0,    0,    2,    0,    0,    0,    'a',  'b', // strings
        1,    0,    0,    0,    1,    0,    0,    0,    'k',  1,    0,    0,    0, 'v', // map
        1,    0,    0,    0,    1,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF,         // pairs
    };
    EXPECT_EQ(body, expected);
}

TEST_F(ObjStreamTest, PicturesRoundTripPixelExact) {
    // Runs, literal stretches of odd and even length and a row of one run.
    IndexedPicture& picture = web.values->picture;
    picture.width = 300;
    picture.height = 5;
    picture.indices.resize(300 * 5);
    for (int i = 0; i < 300 * 5; ++i)
        picture.indices[std::size_t(i)] = uint8_t(i < 600    ? (i / 7) % 5
                                                  : i < 1200 ? i * 31 % 256
                                                             : 9);
    const std::vector<uint8_t> bytes = Written();
    CTestWeb read;
    OpenTestFile(classes, bytes, read);
    EXPECT_TRUE(read.values->picture == picture);
}

TEST_F(ObjStreamTest, FailedSaveLeavesTheOldFileAndNoTemporary) {
    const std::string path = dir.Write("a.site", "the user's old file");
    // Makes the save fail part-way, at the second node's body.
    web.nodes[1]->failWrite = true;
    try {
        WriteTestFile(path, web);
        FAIL() << "the save succeeded";
    } catch (const CError& e) {
        // The same code the size-limited save below expects, so both kinds of write failure
        // surface alike.
        EXPECT_EQ(e.GetCode(), 112u);
    }
    EXPECT_EQ(ReadFileBytes(path), "the user's old file");
    // Only the old file remains; the output written under another name was removed, not left
    // beside it.
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"a.site"});

    try {
        // A path whose folder does not exist fails with its own code and adds nothing to the test
        // folder.
        WriteTestFile(dir.File("missing/a.site"), web);
        FAIL() << "saved into a missing folder";
    } catch (const CError& e) {
        EXPECT_EQ(e.GetCode(), 3u);
    }
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"a.site"});
}

TEST_F(ObjStreamTest, SaveOnAFullDiskLeavesTheOldFileAndNoTemporary) {
    const std::string path = dir.File("a.site");
    WriteTestFile(path, web);
    const std::string old = ReadFileBytes(path);
    // Makes the new file several kilobytes larger than the old one, well past the 1024 bytes of
    // room allowed below.
    web.name = std::string(8192, 'x'); // the new file outgrows the room left
    // The file-size limit makes the writes themselves fail, as a full disk does.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A soft limit cannot be raised above the hard one, so with a lower hard limit the test cannot
    // set the room it needs.
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < old.size() + 1024)
        GTEST_SKIP() << "file-size limit already below the test's";
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    // Passing the file-size limit raises SIGXFSZ, which ends the process by default; ignored, the
    // write fails with an error instead and the writer reports it as a CError.
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit room = saved;
    room.rlim_cur = old.size() + 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &room), 0);
    // Stays 0 if the save succeeds, so the check below then fails.
    uint32_t code = 0;
    try {
        WriteTestFile(path, web);
    } catch (const CError& e) {
        code = e.GetCode();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_EQ(code, 112u);
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"a.site"});
}

TEST_F(ObjStreamTest, SaveReplacesTheFileKeepingItsMode) {
    const std::string path = dir.Write("a.site", "old");
    // 0640 lets the check after the save tell whether the new file took the old one's mode.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    WriteTestFile(path, web);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(ReadFileBytes(path).substr(0, 4), "FBOT");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"a.site"});
}

TEST_F(ObjStreamTest, InterruptedSaveReadsAsAnotherApplicationsFile) {
    CTestRoot root;
    root.web = &web;
    std::vector<uint8_t> partial;
    {
        // Lives only in this block, so it is destroyed without Close, as when a save is cut short.
        CObjOStream out(kTestCreator, kTestFileType);
        out.Open(dir.File("a.site"), root.CountObjects());
        out.WriteObject(&root);
        const std::vector<std::string> names = FolderNames();
        ASSERT_EQ(names.size(), 1u);
        // While writing, the output has another name, so a.site does not exist yet.
        EXPECT_NE(names[0], "a.site");
        partial = Bytes(ReadFileBytes(dir.Path() / names[0]));
    } // never closed
    EXPECT_TRUE(FolderNames().empty());
    // Only 128 bytes, the header's size, were on disk when it was copied.
    ASSERT_EQ(partial.size(), 128u);
    CObjIStream in(kTestCreator, kTestFileType, classes);
    try {
        in.OpenMemory(partial);
        FAIL() << "opened";
    } catch (const CError& e) {
        // These bytes fail the reader's application check, so the partial file is rejected on
        // open.
        EXPECT_EQ(e.GetCode(), ERR_WRONG_APPLICATION);
    }
}

TEST_F(ObjStreamTest, ReadOnlyFileOpensAndMissingFileFails) {
    WriteTestFile(dir.File("a.site"), web);
    // Opening needs only read access, so a file with mode 0444 opens and its root reads.
    ASSERT_EQ(::chmod(dir.File("a.site").c_str(), 0444), 0);
    CObjIStream in(kTestCreator, kTestFileType, classes);
    in.Open(dir.File("a.site"));
    EXPECT_TRUE(in.ReadRoot<CTestRoot>());
    in.Commit();

    CObjIStream missing(kTestCreator, kTestFileType, classes);
    try {
        missing.Open(dir.File("none.site"));
        FAIL() << "opened";
    } catch (const CError& e) {
        // A missing file fails at Open with its own code, before any read.
        EXPECT_EQ(e.GetCode(), 2u);
    }
}

TEST_F(ObjStreamTest, ProgressReachesTheHostWhenNoCallbackIsSet) {
    CTestRoot root;
    root.web = &web;
    CObjOStream out(kTestCreator, kTestFileType);
    // No progress callback is given, so progress goes to the host: first 0, and at least 90 by the
    // end of Close.
    out.Open(dir.File("a.site"), root.CountObjects());
    out.WriteObject(&root);
    out.Close();
    const auto progress = host.Progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front().first, 0);
    EXPECT_GE(progress.back().first, 90);
}

} // namespace
