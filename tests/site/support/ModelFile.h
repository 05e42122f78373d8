#pragma once
// Site files of the model for tests: a stand-in for the rule class that
// issues refer to, the classes a model file needs, and a canonical text of a
// web. Files are rooted in a map of the tests' map kind.
#include "harness/ModelMapFile.h"
#include "site/model/Web.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"
#include "site/store/PersistentClasses.h"

#include <memory>
#include <string>
#include <vector>

// Stands in for the rule set's rules, which issues refer to.
class CTestRule : public CPersistentObj {
public:
    static constexpr uint32_t kClassId = FourCC("Rule");
    static constexpr uint16_t kVersion = 5;
    void Read(CObjIStream& in) override { name = in.ReadString(); }
    void Write(CObjOStream& out) const override { out.WriteString(name); }
    uint32_t GetClassId() const override { return kClassId; }
    uint16_t GetVersion() const override { return kVersion; }

    std::string name;
};

// The program's classes, the tests' map kinds and the stand-in rule.
void RegisterModelTestClasses(CPersistentClasses& classes);

// The bytes of a model file of web.
std::vector<uint8_t> SaveModelBytes(const CWeb& web);

// A canonical text of a web: pages are named by their places, so equal
// models describe equally.
std::string DescribeModel(const CWeb& web);

class SiteFileBuilder;
// Ends a hand-built file whose root, added first with an empty body and
// kTestMapRootTag version 3, is to be a map over the web at webIndex: adds
// its style and gives the root its body.
void FinishTestMapRoot(SiteFileBuilder& file, uint32_t webIndex);
