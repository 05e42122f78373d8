#include "maps/GridMap.h"
#include "maps/IsoMap.h"
#include "maps/MapKinds.h"
#include "maps/NetMap.h"

// Each kind of map is added here by the code that builds it.
void RegisterMapKinds(CMapKinds& kinds) {
    kinds.Add(MakeMapKind<CNetMapStyle, CNetMap>(kStyleNetMap));
    kinds.Add(MakeMapKind<CGridMapStyle, CGridMap>(kStyleGridMap));
    kinds.Add(MakeMapKind<CIsoMapStyle, CIsoMap>(kStyleIsoMap));
}
