// Opening: the refusals of the header and the table of contents, and the
// forms our writer never makes (format 1, the other byte order, older
// class versions, the button-map retagging).
#include "foundation/Error.h"
#include "harness/TempDir.h"
#include "support/StreamTestBodies.h"
#include "support/StreamTestGraph.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class ObjStreamFormsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterStreamTestClasses(classes); }

    // The code an open fails with, 0 when it succeeds.
    uint32_t OpenCode(std::vector<uint8_t> bytes, uint32_t creator = kTestCreator) {
        // Commit runs only after the root has been read; a CError thrown at any of the four steps
        // becomes the returned code.
        try {
            CObjIStream in(creator, kTestFileType, classes);
            in.OpenMemory(std::move(bytes));
            in.ReadRoot<CPersistentObj>();
            in.Commit();
            return 0;
        } catch (const CError& e) {
            return e.GetCode();
        }
    }

    CPersistentClasses classes;
};

TEST_F(ObjStreamFormsTest, RefusalTable) {
    // Table-of-contents entries are laid out as offset 0 index, 4 class tag, 8 body offset, 12
    // body size and 16 class version. The header offsets used by the cases are 4 format, 16
    // creator, 20 file type, 28 data start, 36 table offset, 40 table size and 128 root reference.
    const std::vector<uint8_t> good = SmallFile().Build();
    const std::size_t node = TocEntryOffset(good, 3);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        uint32_t code;
    };
    // Cases that cut the bytes short or point past them expect code 38, which differs from
    // ERR_FILE_CORRUPT.
    const Case cases[] = {
        {"as written", [](auto&) {}, 0},
        {"another application's magic", [](auto& b) { b[0] = 'X'; }, ERR_WRONG_APPLICATION},
        {"magic checked before the format",
         [](auto& b) {
             b[0] = 'X';
             PutU32(b, 4, 3);
         },
         ERR_WRONG_APPLICATION},
        {"line feed made CR LF by a text transfer", [](auto& b) { b.insert(b.begin() + 9, 0x0D); },
         ERR_TEXT_MODE_TRANSFER},
        {"format 0", [](auto& b) { PutU32(b, 4, 0); }, ERR_NEWER_VERSION},
        {"format 3", [](auto& b) { PutU32(b, 4, 3); }, ERR_NEWER_VERSION},
        {"another creator", [](auto& b) { PutU32(b, 16, FourCC("ABCD")); }, ERR_WRONG_APPLICATION},
        {"another file type", [](auto& b) { PutU32(b, 20, FourCC("Bset")); },
         ERR_WRONG_APPLICATION},
        {"unregistered tag", [&](auto& b) { PutU32(b, node + 4, FourCC("Zzzz")); }, ERR_INTERNAL},
        {"abstract map tag", [&](auto& b) { PutU32(b, node + 4, FourCC("MapM")); }, ERR_INTERNAL},
        {"abstract style tag", [&](auto& b) { PutU32(b, node + 4, FourCC("MapS")); }, ERR_INTERNAL},
        {"newer class version", [&](auto& b) { PutU16(b, node + 16, 3); }, ERR_NEWER_VERSION},
        {"version 0xFFFF is newer, not -1", [&](auto& b) { PutU16(b, node + 16, 0xFFFF); },
         ERR_NEWER_VERSION},
        {"entry offset -1", [&](auto& b) { PutU32(b, node + 8, 0xFFFFFFFF); }, ERR_FILE_CORRUPT},
        {"entry version 0", [&](auto& b) { PutU16(b, node + 16, 0); }, ERR_FILE_CORRUPT},
        {"entry index not its position", [&](auto& b) { PutU32(b, node, 2); }, ERR_FILE_CORRUPT},
        {"null entry not null", [&](auto& b) { PutU16(b, TocEntryOffset(b, 0) + 16, 1); },
         ERR_FILE_CORRUPT},
        {"body beyond the data", [&](auto& b) { PutU32(b, node + 12, 1000); }, ERR_FILE_CORRUPT},
        {"body over the root's reference", [&](auto& b) { PutU32(b, node + 8, 128); },
         ERR_FILE_CORRUPT},
        {"table size disagrees", [](auto& b) { PutU32(b, 40, GetU32(b, 40) + 18); },
         ERR_FILE_CORRUPT},
        {"data start inside the header", [](auto& b) { PutU32(b, 28, 64); }, ERR_FILE_CORRUPT},
        {"root reference not 1", [](auto& b) { PutU32(b, 128, 2); }, ERR_FILE_CORRUPT},
        {"table beyond the end", [](auto& b) { PutU32(b, 36, uint32_t(b.size()) + 10); }, 38},
        {"count beyond the end", [](auto& b) { PutU32(b, GetU32(b, 36), 1000); }, 38},
        {"no header", [](auto& b) { b.resize(100); }, 38},
        {"empty", [](auto& b) { b.clear(); }, 38},
    };
    // Each case damages its own copy of the good bytes.
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        EXPECT_EQ(OpenCode(bytes), c.code) << c.what;
    }
    std::vector<uint8_t> foreign = good;
    PutU32(foreign, 16, FourCC("ABCD"));
    // A reader built with creator "****" accepts a file from any creator.
    EXPECT_EQ(OpenCode(foreign, FourCC("****")), 0u) << "a reader of any creator";
}

TEST_F(ObjStreamFormsTest, TruncationAtEveryEighthFailsCleanly) {
    TempDir dir;
    CTestShared shared;
    CTestWeb web;
    BuildTestGraph(web, shared);
    WriteTestFile(dir.File("a.site"), web);
    const std::string whole = ReadFileBytes(dir.File("a.site"));
    for (std::size_t eighth = 0; eighth < 8; ++eighth) {
        // Sizes run from zero up to seven eighths: a 1000-byte file is tried at 0, 125, and so on
        // up to 875 bytes. Each cut must fail with code 38 or ERR_FILE_CORRUPT.
        const std::size_t size = whole.size() * eighth / 8;
        const uint32_t code =
            OpenCode(std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(size)));
        EXPECT_TRUE(code == 38 || code == ERR_FILE_CORRUPT) << size << " bytes: " << code;
    }
}

// One graph in every form: older class versions, cycles through owners,
// shared, embedded and 8-byte values.
SiteFileBuilder FormsFile() {
    // Indices are 1 root, 2 web, 3 node a, 4 node a1 (version 1), 5 node b, 6 shared, 7 values and
    // 8 item. The expected text shows a1 under a, b's next as a1 and a1's next as a, forming a
    // cycle, with 's' shared by a and b and item 'it' pointing at b.
    SiteFileBuilder file;
    file.Add(CTestRoot::kClassId, 1, RootBody(2));
    file.Add(CTestWeb::kClassId, 2, WebBody("forms", {3, 5}, 3, 7));
    file.Add(CTestNode::kClassId, 2, NodeBody("a", {4}, 0, -1, 6, {8}));
    file.Add(CTestNode::kClassId, 1, NodeBodyV1("a1", {}, 3));
    file.Add(CTestNode::kClassId, 2, NodeBody("b", {}, 4, 7, 6));
    file.Add(CTestShared::kClassId, 1, SharedBody("s"));
    StreamBody values;
    // 0xFFFF reads back as shortValue -1, and the 32-bit form of -5 reads back as longValue -5.
    values.U8(0xAB)
        .U16(0xFFFF)
        .U16(0xFFFE)
        .U32(uint32_t(-5))
        .U32(9)
        .U64(0x0102030405060708)
        .Str("x");
    // The rect 1 to 4, then a 2-byte block holding 1 and 2.
    values.U32(1).U32(2).U32(3).U32(4).U32(2).Raw({1, 2}).U32(0);
    // One text "c", one meta pair k=v and one pair (5, -6).
    values.U32(1).Str("c").U32(1).Str("k").Str("v").U32(1).Pair(5, -6);
    file.Add(CTestValues::kClassId, 1, std::move(values));
    file.Add(CTestItem::kClassId, 1, ItemBody("it", 5));
    return file;
}

TEST_F(ObjStreamFormsTest, Format1AndTheOtherByteOrderReadAlike) {
    const std::string expected = "web 'forms' home #0 values\n"
                                 "#0 'a' status -1 next - shared 's' item 'it'>#2\n"
                                 "  #1 'a1' status 0 next #0 shared -\n"
                                 "#2 'b' status 7 next #1 shared 's'\n";
    CTestValues values;
    values.byte = 0xAB;
    values.shortValue = -1;
    values.ushortValue = 0xFFFE;
    values.longValue = -5;
    values.intValue = 9;
    values.int64Value = 0x0102030405060708;
    values.text = "x";
    values.rect = {1, 2, 3, 4};
    values.block = {1, 2};
    values.texts = {"c"};
    values.meta = {{"k", "v"}};
    values.pairs = {{5, -6}};
    // All four combinations of format 1 or 2 and either byte order must give the same description
    // and values.
    for (uint32_t format : {2u, 1u}) {
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "format " << format << (swapped ? " swapped" : ""));
            CTestWeb web;
            OpenTestFile(classes, FormsFile().Build({format, swapped}), web);
            EXPECT_EQ(DescribeWeb(web), expected);
            ASSERT_TRUE(web.values);
            EXPECT_TRUE(*web.values == values);
        }
    }
}

TEST_F(ObjStreamFormsTest, ButtonMapWithSkyscraperStyleOpensAsSkyscraperMap) {
    classes.Register<CTestNetMap>();
    classes.Register<CTestSimMap>();
    classes.Register<CTestSimStyle>();
    for (bool withStyle : {true, false}) {
        SiteFileBuilder file;
        // A button map stored as the root; the test expects a root of class SimM when a sim style
        // object follows it, and NetM otherwise.
        file.Add(CTestNetMap::kClassId, 3, StreamBody());
        if (withStyle)
            file.Add(CTestSimStyle::kClassId, 3, StreamBody());
        CObjIStream in(kTestCreator, kTestFileType, classes);
        in.OpenMemory(file.Build());
        const std::unique_ptr<CPersistentObj> root = in.ReadRoot<CPersistentObj>();
        in.Commit();
        EXPECT_EQ(root->GetClassId(), withStyle ? FourCC("SimM") : FourCC("NetM"));
    }
}

TEST_F(ObjStreamFormsTest, ReadersSeeTheFileBuildAndFormat) {
    CObjIStream in(kTestCreator, kTestFileType, classes);
    // SmallFile written in format 1. Its default build is 1.
    in.OpenMemory(SmallFile().Build({1, false}));
    EXPECT_EQ(in.GetFormat(), 1u);
    EXPECT_EQ(in.GetFileBuild(), 1u);
}

} // namespace
