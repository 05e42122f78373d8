// Hostile site files: every index, class, owner, length and count is checked
// before use, nesting is bounded, and a failed open leaks nothing and leaves
// the open model as it was.
#include "foundation/Error.h"
#include "support/StreamTestBodies.h"
#include "support/StreamTestGraph.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class ObjStreamHardeningTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterStreamTestClasses(classes); }

    // The web is local to each call, so a failed open leaves nothing behind in the fixture.
    uint32_t OpenCode(const SiteFileBuilder& file, uint32_t format = 2) {
        CTestWeb web;
        try {
            OpenTestFile(classes, file.Build({format, false}), web);
            return 0;
        } catch (const CError& e) {
            return e.GetCode();
        }
    }

    CPersistentClasses classes;
};

// A root, its web (nodes 3 and 4 unless a case says otherwise), then the case's objects.
SiteFileBuilder FileWith(std::function<void(SiteFileBuilder&)> add,
                         std::initializer_list<uint32_t> nodes = {3, 4}, uint32_t home = 0) {
    // Root at index 1 and web at index 2, so the first object add writes lands at index 3.
    SiteFileBuilder file;
    file.Add(CTestRoot::kClassId, 1, RootBody(2));
    file.Add(CTestWeb::kClassId, 2, WebBody("w", nodes, home));
    add(file);
    return file;
}

StreamBody PictureBody(uint32_t imageSize, int32_t width, int32_t height, uint32_t bits,
                       uint32_t compression, std::vector<uint8_t> image) {
    StreamBody body;
    // The leading fields are all zero. Then come image size, width, height, bits per pixel and
    // compression, followed by a 1024-byte zero block and the image bytes.
    body.U8(0).U16(0).U16(0).U32(0).U32(0).U64(0).Str("").U32(0).U32(0).U32(0).U32(0).U32(0);
    body.U32(imageSize).U32(uint32_t(width)).U32(uint32_t(height)).U32(bits).U32(compression);
    body.Raw(std::vector<uint8_t>(1024, 0)).Raw(std::move(image));
    return body.U32(0).U32(0).U32(0);
}

TEST_F(ObjStreamHardeningTest, DamagedGraphsAreRefusedAsCorrupt) {
    const auto node = CTestNode::kClassId;
    struct Case {
        const char* what;
        SiteFileBuilder file;
    };
    const Case cases[] = {
        {"reference beyond the table", FileWith([&](auto& f) {
             // Node a names index 99, but the table holds only entries up to index 4.
             f.Add(node, 2, NodeBody("a", {}, 99));
             f.Add(node, 2, NodeBody("b", {}));
         })},
        {"a shared object where a node belongs", FileWith([&](auto& f) {
             // Index 5 is the shared object, used in a place that takes a node.
             f.Add(node, 2, NodeBody("a", {}, 5));
             f.Add(node, 2, NodeBody("b", {}));
             f.Add(CTestShared::kClassId, 1, SharedBody("s"));
         })},
        {"a node where a shared object belongs", FileWith([&](auto& f) {
             // The fifth argument, 4, names node b where a shared object is expected.
             f.Add(node, 2, NodeBody("a", {}, 0, 0, 4));
             f.Add(node, 2, NodeBody("b", {}));
         })},
        {"the web read into a node",
         [] {
             SiteFileBuilder f;
             f.Add(CTestRoot::kClassId, 1, RootBody(2));
             f.Add(node, 2, NodeBody("a", {}));
             return f;
         }()},
        {"the web read into from index 0",
         [] {
             SiteFileBuilder f;
             f.Add(CTestRoot::kClassId, 1, RootBody(0));
             return f;
         }()},
        {"a root of another class",
         [] {
             SiteFileBuilder f;
             f.Add(node, 2, NodeBody("a", {}));
             return f;
         }()},
        {"one node owned twice", FileWith([&](auto& f) {
             // Both a and b list node 5 as owned.
             f.Add(node, 2, NodeBody("a", {5}));
             f.Add(node, 2, NodeBody("b", {5}));
             f.Add(node, 2, NodeBody("c", {}));
         })},
        {"a node owning itself",
         FileWith([&](auto& f) { f.Add(node, 2, NodeBody("a", {3})); }, {3})},
        {"two nodes owning each other, owned by no one", FileWith(
                                                             [&](auto& f) {
                                                                 // The web owns no nodes and a and b own each other,
                                                                 // so neither can be reached from the web.
                                                                 f.Add(node, 2, NodeBody("a", {4}));
                                                                 f.Add(node, 2, NodeBody("b", {3}));
                                                             },
                                                             {})},
        {"a reference to a node no one owns", FileWith(
                                                  [&](auto& f) {
                                                      // The web owns only 3, but node a refers to node 4.
                                                      f.Add(node, 2, NodeBody("a", {}, 4));
                                                      f.Add(node, 2, NodeBody("b", {}));
                                                  },
                                                  {3})},
        {"home is a node no one owns",
         FileWith([&](auto& f) { f.Add(node, 2, NodeBody("a", {})); }, {}, 3)},
        {"an item read into twice", FileWith([&](auto& f) {
             // Node a lists item 5 twice.
             f.Add(node, 2, NodeBody("a", {}, 0, 0, 0, {5, 5}));
             f.Add(node, 2, NodeBody("b", {}));
             f.Add(CTestItem::kClassId, 1, ItemBody("i", 0));
         })},
        {"an inconsistent node (IsValid)", FileWith([&](auto& f) {
             // A status of -2 is meant to fail the node's IsValid check after reading.
             f.Add(node, 2, NodeBody("a", {}, 0, -2));
             f.Add(node, 2, NodeBody("b", {}));
         })},
        {"a string longer than its body", FileWith([&](auto& f) {
             // The string length field 0xFFFFFFF0 is far larger than the body that holds it.
             f.Add(node, 2, StreamBody().U32(0xFFFFFFF0).U32(0).U32(0));
             f.Add(node, 2, NodeBody("b", {}));
         })},
        {"a count its body cannot hold", FileWith([&](auto& f) {
             // A count of 0x40000000 elements cannot fit in the few bytes that follow it.
             f.Add(node, 2, StreamBody().Str("a").U32(0x40000000).U32(0));
             f.Add(node, 2, NodeBody("b", {}));
         })},
        {"a body read past its end into the next", FileWith([&](auto& f) {
             // The body stops short of a full node, so reading it would run into the next object.
             f.Add(node, 2, StreamBody().Str("a").U32(0));
             f.Add(node, 2, NodeBody("b", {}));
         })},
    };
    // All cases must be refused with the same code, ERR_FILE_CORRUPT.
    for (const Case& c : cases)
        EXPECT_EQ(OpenCode(c.file), ERR_FILE_CORRUPT) << c.what;
}

TEST_F(ObjStreamHardeningTest, DamagedPicturesAreRefusedAsCorrupt) {
    const std::vector<uint8_t> oneRow = {2, 7, 0, 1}; // two pixels, end of bitmap
    struct Case {
        const char* what;
        StreamBody body;
        uint32_t code;
    };
    const Case cases[] = {
        {"as written", PictureBody(4, 2, 1, 8, 1, oneRow), 0},
        {"uncompressed", PictureBody(4, 2, 1, 8, 0, {7, 7, 0, 0}), 0},
        {"32 bits per pixel", PictureBody(4, 2, 1, 32, 1, oneRow), ERR_FILE_CORRUPT},
        {"compression 2", PictureBody(4, 2, 1, 8, 2, oneRow), ERR_FILE_CORRUPT},
        {"no width", PictureBody(4, 0, 1, 8, 1, oneRow), ERR_FILE_CORRUPT},
        {"negative height", PictureBody(4, 2, -1, 8, 1, oneRow), ERR_FILE_CORRUPT},
        {"huge", PictureBody(4, 100000, 100000, 8, 1, oneRow), ERR_FILE_CORRUPT},
        {"a run past the row", PictureBody(4, 1, 1, 8, 1, oneRow), ERR_FILE_CORRUPT},
        {"a delta past the bitmap", PictureBody(4, 2, 1, 8, 1, {0, 2, 5, 0}), ERR_FILE_CORRUPT},
        {"rows missing", PictureBody(4, 2, 2, 8, 0, {7, 7, 0, 0}), ERR_FILE_CORRUPT},
        {"image longer than the body", PictureBody(400, 2, 1, 8, 1, oneRow), ERR_FILE_CORRUPT},
    };
    for (const Case& c : cases) {
        SiteFileBuilder file;
        file.Add(CTestRoot::kClassId, 1, RootBody(2));
        // The web's values reference, 3, names the picture object added next.
        file.Add(CTestWeb::kClassId, 2, WebBody("w", {}, 0, 3));
        file.Add(CTestValues::kClassId, 1, c.body);
        EXPECT_EQ(OpenCode(file), c.code) << c.what;
    }
}

TEST_F(ObjStreamHardeningTest, DeepFormat1ChainIsRefusedNotOverflowed) {
    // Each node's body holds its only child's, so reading recurses per node.
    constexpr uint32_t kChain = 20000;
    SiteFileBuilder file;
    file.Add(CTestRoot::kClassId, 1, RootBody(2));
    file.Add(CTestWeb::kClassId, 2, WebBody("w", {3}));
    // Nodes 3 to 20002 each list the next one as their only child; the last node lists none.
    for (uint32_t i = 3; i < kChain + 3; ++i)
        file.Add(CTestNode::kClassId, 1,
                 i + 1 < kChain + 3 ? NodeBodyV1("", {i + 1}) : NodeBodyV1("", {}));
    // Format 1 is required, because the test expects its reader to reach the chain node by node
    // and refuse it at the nesting bound.
    EXPECT_EQ(OpenCode(file, 1), ERR_FILE_CORRUPT);
}

TEST_F(ObjStreamHardeningTest, FailedOpenLeavesTheOpenModelAsItWas) {
    CTestShared shared;
    CTestWeb live;
    BuildTestGraph(live, shared);
    const std::string before = DescribeWeb(live);
    const CTestNode* home = live.home;
    // The same damage as "one node owned twice", read into the live web.
    SiteFileBuilder damaged = FileWith([&](auto& f) {
        f.Add(CTestNode::kClassId, 2, NodeBody("a", {5}));
        f.Add(CTestNode::kClassId, 2, NodeBody("b", {5}));
        f.Add(CTestNode::kClassId, 2, NodeBody("c", {}));
    });
    EXPECT_THROW(OpenTestFile(classes, damaged.Build(), live), CError);
    EXPECT_EQ(DescribeWeb(live), before);
    // Even the home pointer is left unchanged after the failed read.
    EXPECT_EQ(live.home, home);
}

} // namespace
