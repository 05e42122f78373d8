#pragma once
// XSL-template maps over the map world's model: the XSL kind registered,
// and a data root whose Templates/Maps folder holds small stylesheets
// ("A.xsl", "B.xsl", "C.xsl" alike, and "Broken.xsl"), set before the
// world's settings list them.
#include "harness/TempDir.h"
#include "maps/XmlMap.h"
#include "support/MapWorld.h"

#include <memory>
#include <string>
#include <vector>

// Parameters "cols" (a slider 1 to 9, default 4) and "urls" (a check box
// without range), the map mark, and a page that shows what the transform
// was given: "cols=N urls=N", a link per page, "extra" for links, META data
// or MIME types in the XML.
extern const char* const kXslTestSheet;

struct XslDataRoot {
    XslDataRoot();
    ~XslDataRoot();
    XslDataRoot(const XslDataRoot&) = delete;
    XslDataRoot& operator=(const XslDataRoot&) = delete;
    TempDir dir;
};

struct XslMapWorld {
    XslMapWorld();

    void SetTemplates(std::vector<std::string> names);
    // A laid-out map of the model in the XSL style number.
    std::unique_ptr<CSiteMap> NewMap(int styleId);
    static CXmlMapStyle& StyleOf(CSiteMap& map);

    XslDataRoot root;
    MapWorld world;
};
