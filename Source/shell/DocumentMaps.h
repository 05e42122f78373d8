#pragma once
// The current site map as the document and the crawl use it: making the
// map of a crawl, showing it, reading and writing site files. The maps
// layer implements it over the current map; tests give fakes.
#include <string>

// What a crawl does with the model and which style its map gets.
enum CrawlKind : int {
    kCrawlNewMap = 0,  // a new map for an address, in the default style
    kCrawlUpdate = 2,  // update changed pages, in the current map's style
    kCrawlRebuild = 3, // a new model in the current map's style
};

class IDocumentMaps {
public:
    virtual ~IDocumentMaps() = default;

    virtual bool HasCurrentMap() const = 0;
    // Before the walk: keeps a copy of the style the new map will have
    // (kind 0 the default style, kinds 2 and 3 the current map's); false
    // when there is none. For kinds 0 and 3 the walk clears the model the
    // current map points into, so the current map is dropped here.
    virtual bool PrepareMap(CrawlKind kind) = 0;
    // After the walk: makes the map of the model in the prepared style
    // (for an update, keeping the current map's thumbnails folder), writes
    // its files and makes it current. Throws CError.
    virtual void MakePreparedMap() = 0;
    // Forgets a prepared style that will not be used.
    virtual void DiscardPreparedMap() = 0;
    // Draws the current map again from the model in a copy of its style,
    // keeping its thumbnails folder, and makes that map current. Nothing
    // without a current map. Throws CError.
    virtual void Regenerate() = 0;
    // Shows the current map's page in the browser pane.
    virtual void ShowInBrowser(int loadFlags) = 0;
    // Reads a site file; its map becomes current and is shown in the pane
    // (its files made again when they are gone). On failure the model and
    // the current map stay as they were. Throws CError.
    virtual void Open(const std::string& path) = 0;
    // Writes the current map and its model to path (through a link, to the
    // file it names) with the map's folder, as one step: on failure both are
    // as they were. Throws CError.
    virtual void Save(const std::string& path) = 0;
    // The page the current map generated; empty without a map.
    virtual std::string GetMapPagePath() const = 0;
    // The site file the current map was read from or last written to (for
    // a map never saved, the one it keeps in the run's temporary folder).
    virtual std::string GetSiteFilePath() const = 0;
};
