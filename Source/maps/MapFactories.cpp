/*
 * Turns a style number into a new style, or a style into its map, through the registered map
 * kinds. A number with no kind throws an internal error naming the style, and XSL template names
 * are labelled as such.
 */
#include "maps/MapFactories.h"

#include "foundation/Error.h"
#include "maps/MapKinds.h"
#include "maps/MapStyleId.h"
#include "maps/SiteMap.h"

#include <string>

namespace {

const MapKind& FindKind(int styleId) {
    if (const MapKind* kind = g_mapKinds.Find(styleId))
        return *kind;
    std::string name = GetMapStyleName(styleId);
    if (GetMapStyleKind(styleId) == kStyleFirstXsl)
        name = "XSL template " + name;
    throw CMsgError(ERR_INTERNAL,
                    "The map style \"" + name + "\" (" + std::to_string(styleId) +
                        ") is not available in this build.\n",
                    ERR_HERE);
}

} // namespace

std::unique_ptr<CMapStyle> CreateMapStyle(int styleId) {
    return FindKind(styleId).createStyle(styleId);
}

std::unique_ptr<CSiteMap> CreateSiteMap(std::unique_ptr<CMapStyle> style) {
    // A null style is reported as memory full before any lookup is made.
    if (!style)
        throw CMemFullError::GetSafeError(ERR_HERE);
    return FindKind(style->GetStyleId()).createMap(std::move(style));
}
