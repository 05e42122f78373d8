#include "maps/RegisterPersistentClasses.h"

#include "checking/CheckingClasses.h"
#include "foundation/Log.h"
#include "foundation/Prefs.h"
#include "maps/MapFactories.h"
#include "maps/MapKinds.h"
#include "maps/MapStyle.h"
#include "maps/PageSetup.h"
#include "maps/XmlMapParam.h"

#include <mutex>

namespace {

// The settings keep no style of a kind this build lacks.
std::unique_ptr<IPrefsStyle> MakeCurrentStyle(int styleId) {
    if (!g_mapKinds.Find(styleId)) {
        g_theLog.Printf(LOG_ERROR, "No map style %d in this build\n", styleId);
        return nullptr;
    }
    return CreateMapStyle(styleId);
}

} // namespace

void RegisterPersistentClasses(CPersistentClasses& classes, const CMapKinds& kinds) {
    RegisterModelClasses(classes);
    classes.Register<CPageSetup>();
    // Read into the slots of XSL-template styles.
    classes.Register<CXmlMapParam>();
    for (const MapKind& kind : kinds.Kinds()) {
        classes.Add(kind.style);
        classes.Add(kind.map);
    }
}

void RegisterMapClasses() {
    // The registries belong to the process: a later set of the program's
    // globals (in tests) finds them made.
    static std::once_flag registered;
    std::call_once(registered, [] {
        RegisterMapKinds(g_mapKinds);
        RegisterPersistentClasses(g_persistentClasses, g_mapKinds);
        RegisterCheckingClasses(g_persistentClasses);
        CPrefs::SetStyleFactory(&MakeCurrentStyle);
        CPrefs::SetHistoryFactory(&NewBenchmarkHistory);
    });
}
