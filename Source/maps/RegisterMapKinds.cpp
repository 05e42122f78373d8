#include "maps/GridMap.h"
#include "maps/MapKinds.h"
#include "maps/XmlMap.h"

// Each kind of map is added here by the code that builds it.
void RegisterMapKinds(CMapKinds& kinds) {
    kinds.Add(MakeMapKind<CGridMapStyle, CGridMap>(kStyleGridMap));
    kinds.Add(MakeMapKind<CXmlMapStyle, CXmlMap>(kStyleFirstXsl));
}
