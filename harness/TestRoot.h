#pragma once
// The root of the object-stream tests' files, which hold the stream tests'
// own classes rather than a site map: it writes a web and reads it into a
// staging web of its own, which the opener moves into place only after the
// whole file was read and committed.
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

#include <memory>
#include <string>

template <class Web, uint32_t Tag>
class CTestRootOf : public CPersistentObj {
public:
    static constexpr uint32_t kClassId = Tag;
    static constexpr uint16_t kVersion = 1;
    void Read(CObjIStream& in) override {
        staged = std::make_unique<Web>();
        in.ReadObjectInto(*staged);
    }
    void Write(CObjOStream& out) const override { out.WriteObject(web); }
    int32_t CountObjects() const override { return 1 + (web ? web->CountObjects() : 0); }
    uint32_t GetClassId() const override { return kClassId; }
    uint16_t GetVersion() const override { return kVersion; }

    const Web* web = nullptr;
    std::unique_ptr<Web> staged;
};

// Writes web under a root of class Root to path, as a site file.
template <class Root, class Web>
void WriteRootFile(const std::string& path, const Web& web) {
    Root root;
    root.web = &web;
    CObjOStream out(FourCC("QORB"), FourCC("Site"));
    out.SetProgressCallback([](uint32_t, uint32_t) {});
    out.Open(path, root.CountObjects());
    out.WriteObject(&root);
    out.Close();
}
