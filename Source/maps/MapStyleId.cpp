#include "maps/MapStyleId.h"

#include "foundation/Prefs.h"

int GetMapStyleKind(int styleId) {
    if ((styleId >= kStyleNetMap && styleId <= kStyleSimMap) || styleId == kStyleTableMap ||
        styleId == kStyleMcfMap)
        return styleId;
    return kStyleFirstXsl;
}

std::string GetMapStyleName(int styleId) {
    switch (GetMapStyleKind(styleId)) {
    case kStyleNetMap: return "3D Buttons";
    case kStyleGridMap: return "Tessarin";
    case kStyleIsoMap: return "Isometric";
    case kStyleTocMap: return "Table of Contents";
    case kStyleCloudMap: return "Page Cloud";
    case kStyleTreeMap: return "Tree View";
    case kStyleSimMap: return "Skyscrapers";
    case kStyleTableMap: return "Table";
    case kStyleMcfMap: return "MCF";
    default: break;
    }
    if (!g_thePrefs || styleId < kStyleFirstXsl)
        return {};
    const auto& templates = g_thePrefs->XslTemplates.GetEntries();
    const std::size_t n = std::size_t(styleId - kStyleFirstXsl);
    return n < templates.size() ? templates[n] : std::string();
}
