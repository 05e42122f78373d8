/*
 * Implements the test maps' Create and Save, controlled by the static switches, and registers both
 * test kinds along with the program's stored classes.
 */
#include "harness/TestMapKind.h"

#include "foundation/Error.h"
#include "maps/MapSaveFlags.h"
#include "maps/RegisterPersistentClasses.h"
#include "maps/SiteMaps.h"

#include <fstream>

template <uint32_t Tag>
void CTestMap<Tag>::Create() {
    // A failing create throws before it is counted in created.
    if (TestMapSwitches::failCreate)
        throw CError(ERR_INTERNAL, ERR_HERE);
    ++TestMapSwitches::created;
}

template <uint32_t Tag>
void CTestMap<Tag>::Save(const std::string& path, int flags, int depth) {
    // The base save runs first, so a template failure comes after its work is done.
    CSiteMap::Save(path, flags, depth);
    if (TestMapSwitches::failTemplate)
        throw CTemplateError(ERR_TEMPLATE_MISSING, GetStyle()->GetTemplatePath(), ERR_HERE);
    if (flags & kSavePages) {
        std::ofstream(GetMapPagePath()) << "<html>map</html>\n";
        // A temporary save registers the page so that it is tracked as a temporary file.
        if (flags & kSaveTemporary)
            RegisterTempFile(GetMapPagePath());
    }
}

// The member definitions live in this file, so both tags are instantiated explicitly.
template class CTestMap<FourCC("TsAM")>;
template class CTestMap<FourCC("TsBM")>;

void RegisterTestMapKinds() {
    // Adding the kinds only once per process means a repeat call only resets the switches.
    if (!g_persistentClasses.Find(CTestMapA::kClassId)) {
        g_mapKinds.Add(MakeMapKind<CTestStyleA, CTestMapA>(kTestStyleA));
        g_mapKinds.Add(MakeMapKind<CTestStyleB, CTestMapB>(kTestStyleB));
        // The program's classes may be registered already, by a test of the
        // real kinds that ran before in the same process.
        CPersistentClasses classes;
        RegisterPersistentClasses(classes, g_mapKinds);
        for (const PersistentClassInfo& info : classes.Classes())
            if (!g_persistentClasses.Find(info.tag))
                g_persistentClasses.Add(info);
    }
    TestMapSwitches::failCreate = false;
    TestMapSwitches::failTemplate = false;
    TestMapSwitches::created = 0;
}
