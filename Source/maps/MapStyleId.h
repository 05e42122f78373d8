#pragma once
// The number of a map style. The listed numbers name the built-in kinds;
// every other number stands for an XSL template: 100 + n is the n-th entry
// of the "XSL Templates" list.
#include <string>
#include <vector>

enum MapStyleId : int {
    kStyleNetMap = 0,
    kStyleGridMap = 1,
    kStyleIsoMap = 2,
    kStyleTocMap = 3,
    kStyleCloudMap = 4,
    kStyleTreeMap = 5,
    kStyleSimMap = 6,
    kStyleTableMap = -10,
    kStyleMcfMap = -11,
    kStyleFirstXsl = 100,
};

// The kind a style number stands for: a listed number itself, any other
// kStyleFirstXsl.
int GetMapStyleKind(int styleId);

// The style's name in the style list: the built-in names, the XSL
// template's entry of the "XSL Templates" setting (empty when there is none)
// and a description of the export-only kinds.
std::string GetMapStyleName(int styleId);

struct MapStyleEntry {
    int styleId;
    std::string name;
};

// The style list as the user chooses from it: the seven built-in styles in
// number order, then one entry per XSL template.
std::vector<MapStyleEntry> GetMapStyleList();
