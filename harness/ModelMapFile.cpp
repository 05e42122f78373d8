/*
 * Writes and reads site files whose root is a test map of kind A over a web, with the same stream
 * tags the program's site files use.
 */
#include "harness/ModelMapFile.h"

#include "site/model/Web.h"
#include "site/store/ObjIStream.h"
#include "site/store/ObjOStream.h"

void WriteModelFile(const std::string& path, const CWeb& web) {
    // The map writes the program's web; writing only reads it.
    CGlobalInstall<CWeb> install(g_theWeb, const_cast<CWeb&>(web));
    CTestMapA map(std::make_unique<CTestStyleA>());
    CObjOStream out(FourCC("QORB"), FourCC("Site"));
    out.SetProgressCallback([](uint32_t, uint32_t) {});
    // The object count is given before any object is written; progress reports are ignored.
    out.Open(path, map.CountObjects());
    out.WriteObject(&map);
    out.Close();
}

// The whole file is read before TakeModelFrom moves the model into web.
void OpenModelFile(const CPersistentClasses& classes, std::vector<uint8_t> bytes, CWeb& web) {
    CObjIStream in(FourCC("QORB"), FourCC("Site"), classes);
    in.OpenMemory(std::move(bytes));
    CSiteMap::SiteFile file = CSiteMap::ReadSiteFile(in);
    web.TakeModelFrom(*file.web);
}
