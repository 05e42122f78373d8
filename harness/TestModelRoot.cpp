/*
 * Writes a CWeb under a test root, and opens one by reading into a staging web before moving its
 * content into the caller's web.
 */
#include "harness/TestModelRoot.h"

void WriteModelFile(const std::string& path, const CWeb& web) {
    WriteRootFile<CTestModelRoot>(path, web);
}

void OpenModelFile(const CPersistentClasses& classes, std::vector<uint8_t> bytes, CWeb& web) {
    CObjIStream in(FourCC("QORB"), FourCC("Site"), classes);
    in.OpenMemory(std::move(bytes));
    std::unique_ptr<CTestModelRoot> root = in.ReadRoot<CTestModelRoot>();
    // The staging web adopts the committed objects before its model is moved into web.
    root->staged->AdoptReadObjects(in.Commit());
    web.TakeModelFrom(*root->staged);
}
