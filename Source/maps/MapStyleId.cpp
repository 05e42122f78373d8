/*
 * Maps a style number to its kind and display name, and builds the list the user chooses from;
 * numbers outside the listed ones are read as XSL templates, whose names come from the settings'
 * template list.
 */
#include "maps/MapStyleId.h"

#include "foundation/Prefs.h"

int GetMapStyleKind(int styleId) {
    // Every unlisted number, including negatives and 7 through 99, counts as an XSL template here;
    // GetMapStyleName then drops those below kStyleFirstXsl.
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
    // For 102 the name is the template list's entry 2; 7 or -5, or 102 with only two entries, give
    // an empty name.
    if (!g_thePrefs || styleId < kStyleFirstXsl)
        return {};
    const auto& templates = g_thePrefs->XslTemplates.GetEntries();
    const std::size_t n = std::size_t(styleId - kStyleFirstXsl);
    return n < templates.size() ? templates[n] : std::string();
}

std::vector<MapStyleEntry> GetMapStyleList() {
    std::vector<MapStyleEntry> list;
    // Table and MCF (-10 and -11) are left out of the list.
    for (int id = kStyleNetMap; id <= kStyleSimMap; ++id)
        list.push_back({id, GetMapStyleName(id)});
    const std::size_t templates = g_thePrefs ? g_thePrefs->XslTemplates.GetCount() : 0;
    for (std::size_t n = 0; n < templates; ++n) {
        const int id = kStyleFirstXsl + int(n);
        list.push_back({id, GetMapStyleName(id)});
    }
    return list;
}
