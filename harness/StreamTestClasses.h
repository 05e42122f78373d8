#pragma once
// Small stored classes for the object-stream tests, the site-file fuzz
// target and the stream benchmark: a root that reads its web into a staging
// instance, a web owning nodes, nodes with owned, plain, shared and embedded
// references, and one class holding every primitive.
#include "harness/TestRoot.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"
#include "site/store/PersistentClasses.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

constexpr uint32_t kTestCreator = FourCC("QORB");
constexpr uint32_t kTestFileType = FourCC("Site");

class CTestShared : public CPersistentObj {
public:
    static constexpr uint32_t kClassId = FourCC("TShr");
    static constexpr uint16_t kVersion = 1;
    void Read(CObjIStream& in) override { name = in.ReadString(); }
    void Write(CObjOStream& out) const override { out.WriteString(name); }
    uint32_t GetClassId() const override { return kClassId; }
    uint16_t GetVersion() const override { return kVersion; }

    std::string name;
};

class CTestNode;

// Stored by value in its node, each its own entry (like a page's issues).
class CTestItem : public CPersistentObj {
public:
    static constexpr uint32_t kClassId = FourCC("TItm");
    static constexpr uint16_t kVersion = 1;
    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    uint32_t GetClassId() const override { return kClassId; }
    uint16_t GetVersion() const override { return kVersion; }

    std::string text;
    CTestNode* node = nullptr;
};

class CTestNode : public CPersistentObj {
public:
    static constexpr uint32_t kClassId = FourCC("TNod");
    static constexpr uint16_t kVersion = 2;
    // Version 1: title, owned children, next. Version 2 adds status, shared
    // and items.
    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    bool IsValid() const override { return status != -2; }
    int32_t CountObjects() const override;
    uint32_t GetClassId() const override { return kClassId; }
    uint16_t GetVersion() const override { return kVersion; }

    std::string title;
    std::vector<std::unique_ptr<CTestNode>> children;
    CTestNode* next = nullptr;
    int16_t status = 0;
    CTestShared* shared = nullptr;
    std::vector<CTestItem> items;
    // Makes Write fail, as a full disk would.
    bool failWrite = false;
};

// Every primitive of the stream.
class CTestValues : public CPersistentObj {
public:
    static constexpr uint32_t kClassId = FourCC("TVal");
    static constexpr uint16_t kVersion = 1;
    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    uint32_t GetClassId() const override { return kClassId; }
    uint16_t GetVersion() const override { return kVersion; }
    bool operator==(const CTestValues& o) const;

    uint8_t byte = 0;
    int16_t shortValue = 0;
    uint16_t ushortValue = 0;
    int32_t longValue = 0;
    uint32_t intValue = 0;
    uint64_t int64Value = 0;
    std::string text;
    StreamRect rect;
    std::vector<uint8_t> block;
    IndexedPicture picture;
    std::vector<std::string> texts;
    std::map<std::string, std::string> meta;
    std::vector<std::pair<int32_t, int32_t>> pairs;
};

// Never created from the table of contents: read into an instance.
class CTestWeb : public CPersistentObj {
public:
    static constexpr uint32_t kClassId = FourCC("TWeb");
    static constexpr uint16_t kVersion = 2;
    // Version 1: name and nodes; version 2 adds home and values.
    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    int32_t CountObjects() const override;
    uint32_t GetClassId() const override { return kClassId; }
    uint16_t GetVersion() const override { return kVersion; }
    bool CanCreateFromToc() const override { return false; }

    // Moves another web's content into this one, which keeps its identity.
    void TakeFrom(CTestWeb& other);

    std::string name;
    std::vector<std::unique_ptr<CTestNode>> nodes;
    CTestNode* home = nullptr;
    std::unique_ptr<CTestValues> values;
    // What the reader handed over that no node owns.
    std::vector<std::unique_ptr<CPersistentObj>> sharedObjects;
};

using CTestRoot = CTestRootOf<CTestWeb, FourCC("TRot")>;

// A class without a body under any tag.
template <uint32_t Tag, bool FromToc = true>
class CTestEmpty : public CPersistentObj {
public:
    static constexpr uint32_t kClassId = Tag;
    static constexpr uint16_t kVersion = 3;
    void Read(CObjIStream&) override {}
    void Write(CObjOStream&) const override {}
    uint32_t GetClassId() const override { return kClassId; }
    uint16_t GetVersion() const override { return kVersion; }
    bool CanCreateFromToc() const override { return FromToc; }
};
using CTestNetMap = CTestEmpty<FourCC("NetM")>;
using CTestSimMap = CTestEmpty<FourCC("SimM")>;
using CTestSimStyle = CTestEmpty<FourCC("SimS")>;

// The T... classes; the map stand-ins are registered by the tests that use them.
void RegisterStreamTestClasses(CPersistentClasses& classes);

// Writes web under a test root to path.
void WriteTestFile(const std::string& path, const CTestWeb& web);

// Opens a test file into web the way the program opens a site file: read,
// commit, then move into place. On failure web is untouched and the error
// passes on.
void OpenTestFile(const CPersistentClasses& classes, std::vector<uint8_t> bytes, CTestWeb& web);

// A canonical text of a web: equal webs describe equally.
std::string DescribeWeb(const CTestWeb& web);
