/*
 * Fills a map-kind registry with one entry per map kind. Each entry pairs a style class with the
 * map class it builds under its style number. The XML map is entered once, under kStyleFirstXsl.
 */
#include "maps/CloudMap.h"
#include "maps/GridMap.h"
#include "maps/IsoMap.h"
#include "maps/MapKinds.h"
#include "maps/McfMap.h"
#include "maps/McfMapStyle.h"
#include "maps/NetMap.h"
#include "maps/SimMap.h"
#include "maps/TableMap.h"
#include "maps/TableMapStyle.h"
#include "maps/TocMap.h"
#include "maps/TocMapStyle.h"
#include "maps/TreeMap.h"
#include "maps/TreeMapStyle.h"
#include "maps/XmlMap.h"

// Each kind of map is added here by the code that builds it.
void RegisterMapKinds(CMapKinds& kinds) {
    // RegisterPersistentClasses adds the style and map class of each kind entered here. A kind
    // left out can be neither stored nor read, and the settings refuse its style number.
    kinds.Add(MakeMapKind<CNetMapStyle, CNetMap>(kStyleNetMap));
    kinds.Add(MakeMapKind<CGridMapStyle, CGridMap>(kStyleGridMap));
    kinds.Add(MakeMapKind<CIsoMapStyle, CIsoMap>(kStyleIsoMap));
    kinds.Add(MakeMapKind<CCloudMapStyle, CCloudMap>(kStyleCloudMap));
    kinds.Add(MakeMapKind<CSimMapStyle, CSimMap>(kStyleSimMap));
    kinds.Add(MakeMapKind<CTocMapStyle, CTocMap>(kStyleTocMap));
    kinds.Add(MakeMapKind<CTreeMapStyle, CTreeMap>(kStyleTreeMap));
    kinds.Add(MakeMapKind<CTableMapStyle, CTableMap>(kStyleTableMap));
    kinds.Add(MakeMapKind<CMcfMapStyle, CMcfMap>(kStyleMcfMap));
    kinds.Add(MakeMapKind<CXmlMapStyle, CXmlMap>(kStyleFirstXsl));
}
