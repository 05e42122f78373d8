#pragma once
// The two factories: a style number to a style object, a style object to
// the map that draws it.
#include <memory>

class CMapStyle;
class CSiteMap;

// A new style of the class for styleId, with default settings. A kind that
// is not built: an internal error that names it.
std::unique_ptr<CMapStyle> CreateMapStyle(int styleId);

// A new map of the class for the style's kind; the map owns the style. A
// null style: the memory-full error; a kind that is not built: an internal
// error that names it.
std::unique_ptr<CSiteMap> CreateSiteMap(std::unique_ptr<CMapStyle> style);
