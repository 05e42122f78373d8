// Opens a site file from arbitrary bytes as the program opens one: read,
// commit, move into the live web. Roots are the test roots until the site
// map exists: one over the program's web, one over the stream test classes.
// Any input must end in success or a CError, with nothing leaked.
#include "foundation/Error.h"
#include "foundation/Prefs.h"
#include "harness/StreamTestClasses.h"
#include "harness/TestModelRoot.h"
#include "site/ModelInvariants.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CPersistentClasses classes = [] {
        CPersistentClasses c;
        RegisterPersistentClasses(c);
        c.Register<CTestModelRoot>();
        RegisterStreamTestClasses(c);
        return c;
    }();
    static CPrefs prefs("fuzz");
    static CGlobalInstall<CPrefs> installPrefs(g_thePrefs, prefs);
    CWeb live;
    CGlobalInstall<CWeb> installWeb(g_theWeb, live);
    try {
        CObjIStream in(FourCC("QORB"), FourCC("Site"), classes);
        in.OpenMemory(std::vector<uint8_t>(data, data + size));
        const std::unique_ptr<CPersistentObj> root = in.ReadRoot<CPersistentObj>();
        std::vector<std::unique_ptr<CPersistentObj>> shared = in.Commit();
        if (auto* model = dynamic_cast<CTestModelRoot*>(root.get())) {
            model->staged->AdoptReadObjects(std::move(shared));
            live.TakeModelFrom(*model->staged);
        } else if (auto* test = dynamic_cast<CTestRoot*>(root.get())) {
            CTestWeb web;
            web.TakeFrom(*test->staged);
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
