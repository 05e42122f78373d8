// Opens a site file from arbitrary bytes as the program opens one: read the
// root map and its web aside, then move the web into the live one. Map roots
// are the program's map kinds and the tests' small kinds; the object-stream
// tests' root covers the stream's own shapes. Any input must end in success
// or a CError, with nothing leaked.
#include "foundation/Error.h"
#include "foundation/Prefs.h"
#include "harness/StreamTestClasses.h"
#include "harness/TestMapKind.h"
#include "maps/MapKinds.h"
#include "maps/RegisterPersistentClasses.h"
#include "maps/SiteMap.h"
#include "site/model/ModelInvariants.h"
#include "site/model/Web.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        RegisterMapKinds(g_mapKinds);
        RegisterPersistentClasses(g_persistentClasses, g_mapKinds);
        RegisterTestMapKinds();
        RegisterStreamTestClasses(g_persistentClasses);
        return true;
    }();
    (void)registered;
    static CPrefs prefs("fuzz");
    static CGlobalInstall<CPrefs> installPrefs(g_thePrefs, prefs);
    CWeb live;
    CGlobalInstall<CWeb> installWeb(g_theWeb, live);
    const std::vector<uint8_t> bytes(data, data + size);
    try {
        bool streamTest = false;
        {
            CObjIStream in(FourCC("QORB"), FourCC("Site"));
            in.OpenMemory(bytes);
            const std::unique_ptr<CPersistentObj> root = in.ReadRoot<CPersistentObj>();
            if (auto* test = dynamic_cast<CTestRoot*>(root.get())) {
                streamTest = true;
                in.Commit();
                CTestWeb web;
                web.TakeFrom(*test->staged);
            }
        }
        if (!streamTest) {
            CObjIStream in(FourCC("QORB"), FourCC("Site"));
            in.OpenMemory(bytes);
            CSiteMap::SiteFile file = CSiteMap::ReadSiteFile(in);
            live.TakeModelFrom(*file.web);
        }
    } catch (const CError&) {
    }
    // Whatever a file holds, the model it leaves is sound.
    for (const std::string& problem : CheckModelInvariants(live)) {
        std::fprintf(stderr, "model invariant broken: %s\n", problem.c_str());
        std::abort();
    }
    live.Clear();
    return 0;
}
