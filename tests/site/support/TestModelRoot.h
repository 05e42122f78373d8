#pragma once
// The root of a site file over the program's web, for tests, the fuzz target
// and benchmarks until the site map (the real root) exists. It writes the web
// and reads it into a staging web of its own, which OpenModelFile moves into
// place only when the whole file was read and committed.
#include "site/ObjIStream.h"
#include "site/ObjOStream.h"
#include "site/Web.h"

#include <memory>
#include <string>
#include <vector>

class CTestModelRoot : public CPersistentObj {
public:
    static constexpr uint32_t kClassId = FourCC("TMRt");
    static constexpr uint16_t kVersion = 1;
    void Read(CObjIStream& in) override;
    void Write(CObjOStream& out) const override;
    int32_t CountObjects() const override { return 1 + (web ? web->CountObjects() : 0); }
    uint32_t GetClassId() const override { return kClassId; }
    uint16_t GetVersion() const override { return kVersion; }

    const CWeb* web = nullptr;
    std::unique_ptr<CWeb> staged;
};

// Writes web under a test model root to path.
void WriteModelFile(const std::string& path, const CWeb& web);

// Opens a file written by WriteModelFile into web, which keeps its identity;
// on failure web is untouched and the error passes on. classes must hold the
// program's classes and CTestModelRoot.
void OpenModelFile(const CPersistentClasses& classes, std::vector<uint8_t> bytes, CWeb& web);
