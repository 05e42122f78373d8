/*
 * Write writes the web the root points at, while Read builds a fresh staged web and reads into it.
 * OpenModelFile hands that web to the target only after Commit, so a read that throws first leaves
 * the target as it was.
 */
#include "support/TestModelRoot.h"

void CTestModelRoot::Read(CObjIStream& in) {
    staged = std::make_unique<CWeb>();
    in.ReadObjectInto(*staged);
}

void CTestModelRoot::Write(CObjOStream& out) const { out.WriteObject(web); }

void WriteModelFile(const std::string& path, const CWeb& web) {
    CTestModelRoot root;
    root.web = &web;
    CObjOStream out(FourCC("QORB"), FourCC("Site"));
    out.SetProgressCallback([](uint32_t, uint32_t) {});
    // The object count is the root plus whatever the web counts for itself.
    out.Open(path, root.CountObjects());
    out.WriteObject(&root);
    out.Close();
}

void OpenModelFile(const CPersistentClasses& classes, std::vector<uint8_t> bytes, CWeb& web) {
    CObjIStream in(FourCC("QORB"), FourCC("Site"), classes);
    in.OpenMemory(std::move(bytes));
    std::unique_ptr<CTestModelRoot> root = in.ReadRoot<CTestModelRoot>();
    root->staged->AdoptReadObjects(in.Commit());
    web.TakeModelFrom(*root->staged);
}
