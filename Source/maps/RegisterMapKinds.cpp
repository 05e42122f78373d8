#include "maps/CloudMap.h"
#include "maps/GridMap.h"
#include "maps/MapKinds.h"
#include "maps/SimMap.h"

// Each kind of map is added here by the code that builds it.
void RegisterMapKinds(CMapKinds& kinds) {
    kinds.Add(MakeMapKind<CGridMapStyle, CGridMap>(kStyleGridMap));
    kinds.Add(MakeMapKind<CCloudMapStyle, CCloudMap>(kStyleCloudMap));
    kinds.Add(MakeMapKind<CSimMapStyle, CSimMap>(kStyleSimMap));
}
