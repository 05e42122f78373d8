#pragma once
// The map world with the text map kinds registered, a one-line template and
// fixed style values, for checking what the text maps write.
#include "maps/SiteMap.h"
#include "support/MapWorld.h"

#include <memory>
#include <string>

struct TextMapWorld : MapWorld {
    TextMapWorld();

    // A map of styleId over the model, laid out, with the world's template,
    // the DejaVu Serif font at 10 points and labels that are the pages' URLs.
    std::unique_ptr<CSiteMap> NewTextMap(int styleId) const;
    // Saves the map's page as name (no site file) and returns its text.
    std::string SavePage(CSiteMap& map, const std::string& name = "map.site") const;

    // Builds the page tree again after pages were added.
    void RebuildTree();

    std::string templatePath;
};

// The text of a file; "" when there is none.
std::string ReadText(const std::string& path);
