/*
 * Prepares XSL-template map tests. XslDataRoot writes three copies of kXslTestSheet plus
 * Broken.xsl, whose XPath cannot be parsed, under Templates/Maps of a temporary folder. It points
 * the data root there and clears it on destruction. In XslMapWorld, root is declared before world,
 * so the folder exists before the world's settings are made. The constructor adds the first XSL
 * kind and its stored classes unless present; NewMap creates a laid-out map in a given style, and
 * StyleOf casts its style.
 */
#include "support/XslMapWorld.h"

#include "foundation/PrefsFolders.h"
#include "foundation/XmlDoc.h"
#include "maps/MapFactories.h"

#include <filesystem>

namespace fs = std::filesystem;

// The page prints "extra" only when a page element has links-out, meta or a mime-type attribute,
// which shows which export parts reached the XML.
const char* const kXslTestSheet = R"(<?xml version="1.0"?>
<?zvui-param name="cols" label="Columns" minValue="1" maxValue="9" defaultValue="4" type="Slider"?>
<?zvui-param name="urls" label="Addresses" defaultValue="1" type="Checkbox"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:param name="cols" select="4"/>
<xsl:param name="urls" select="1"/>
<xsl:param name="mapMark" select="''"/>
<xsl:output method="html"/>
<xsl:template match="/">
<html><body><img src="{$mapMark}"/><p>cols=<xsl:value-of select="$cols"/> urls=<xsl:value-of select="$urls"/></p>
<xsl:for-each select="//page"><a href="{@uri}"><xsl:value-of select="@title"/></a><xsl:if test="links-out|meta|@mime-type">extra</xsl:if></xsl:for-each>
</body></html>
</xsl:template>
</xsl:stylesheet>
)";

XslDataRoot::XslDataRoot() {
    fs::create_directories(dir.Path() / "Templates" / "Maps");
    for (const char* name : {"A.xsl", "B.xsl", "C.xsl"})
        dir.Write(std::string("Templates/Maps/") + name, kXslTestSheet);
    dir.Write("Templates/Maps/Broken.xsl",
              "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
              "<xsl:template match='/'><xsl:value-of select='nope('/></xsl:template>"
              "</xsl:stylesheet>");
    SetDataRoot(dir.Path().string() + "/");
}

// Clears the data root so later tests do not resolve templates into a deleted folder.
XslDataRoot::~XslDataRoot() { SetDataRoot({}); }

XslMapWorld::XslMapWorld() {
    InitXmlLibrary();
    // The map world registered the stored classes; the kind is added once.
    if (!g_mapKinds.Find(kStyleFirstXsl)) {
        const MapKind kind = MakeMapKind<CXmlMapStyle, CXmlMap>(kStyleFirstXsl);
        g_mapKinds.Add(kind);
        g_persistentClasses.Add(kind.style);
        g_persistentClasses.Add(kind.map);
    }
}

void XslMapWorld::SetTemplates(std::vector<std::string> names) {
    world.prefs.XslTemplates.SetEntries(std::move(names));
}

std::unique_ptr<CSiteMap> XslMapWorld::NewMap(int styleId) {
    std::unique_ptr<CSiteMap> map = CreateSiteMap(CreateMapStyle(styleId));
    map->Create();
    return map;
}

CXmlMapStyle& XslMapWorld::StyleOf(CSiteMap& map) {
    // dynamic_cast to a reference throws std::bad_cast when the map's style is not an XSL style.
    return dynamic_cast<CXmlMapStyle&>(*map.GetStyle());
}
