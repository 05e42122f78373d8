/*
 * Checks that CPersistentClasses builds objects by four-character tag, for versions up to the one
 * registered, and reports an error code otherwise. It also checks that every model class
 * registered by RegisterModelClasses has a unique tag and a factory whose objects report that tag
 * and version.
 */
#include "site/store/PersistentClasses.h"
#include "foundation/Error.h"
#include "harness/StreamTestClasses.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Returns 0 when creation succeeds, or else the code of the CError that was thrown.
uint32_t CreateCode(const CPersistentClasses& classes, uint32_t tag, uint16_t version) {
    try {
        classes.CreatePersistentObject(tag, version);
        return 0;
    } catch (const CError& e) {
        return e.GetCode();
    }
}

TEST(PersistentClassesTest, CreatesByTagUpToTheRegisteredVersion) {
    CPersistentClasses classes;
    RegisterStreamTestClasses(classes);
    const auto node = classes.CreatePersistentObject(CTestNode::kClassId, 1);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetClassId(), CTestNode::kClassId);
    EXPECT_EQ(CreateCode(classes, CTestNode::kClassId, CTestNode::kVersion), 0u);
    // A version one above the registered one gives ERR_NEWER_VERSION. An unregistered tag gives
    // ERR_INTERNAL, and Find returns nullptr for it.
    EXPECT_EQ(CreateCode(classes, CTestNode::kClassId, CTestNode::kVersion + 1), ERR_NEWER_VERSION);
    EXPECT_EQ(CreateCode(classes, FourCC("MapM"), 1), ERR_INTERNAL);
    EXPECT_EQ(classes.Find(FourCC("MapS")), nullptr);
    // FourCC puts the first character in the high byte: 'P' is 0x50.
    EXPECT_EQ(FourCC("Page"), 0x50616765u);
}

TEST(PersistentClassesTest, ProgramClassesAnswerTheirRegisteredTagAndVersion) {
    CPersistentClasses classes;
    RegisterModelClasses(classes);
    std::set<uint32_t> tags;
    // A duplicate tag makes insert return false, and the case fails naming that tag.
    for (const PersistentClassInfo& info : classes.Classes()) {
        EXPECT_TRUE(tags.insert(info.tag).second) << "tag registered twice: " << info.tag;
        const auto object = info.factory();
        EXPECT_EQ(object->GetClassId(), info.tag);
        EXPECT_EQ(object->GetVersion(), info.version);
    }
}

} // namespace
