#include "maps/MapKinds.h"

// Each kind of map is added here by the code that builds it, for example
//   kinds.Add(MakeMapKind<CGridMapStyle, CGridMap>(kStyleGridMap));
void RegisterMapKinds(CMapKinds& /*kinds*/) {}
