/*
 * Extends the map world for text-map tests. The constructor copies the program's map kinds into
 * the global kind list and adds each kind's style and map classes to the persistent classes when
 * their tag is not yet there. NewTextMap fixes the template, font, size and title style so saved
 * pages can be compared. SavePage saves pages only and reads back the page the map reports.
 */
#include "support/TextMapWorld.h"

#include "maps/MapKinds.h"
#include "maps/MapSaveFlags.h"
#include "site/model/TreeWebStruct.h"

#include <fstream>
#include <sstream>

// dir belongs to the MapWorld base, which is constructed first, so the template can be written in
// the initializer list.
TextMapWorld::TextMapWorld() : templatePath(dir.Write("t.htm", "A<!--ZELVARO MAP-->B")) {
    CMapKinds kinds;
    RegisterMapKinds(kinds);
    for (const MapKind& kind : kinds.Kinds()) {
        g_mapKinds.Add(kind);
        for (const PersistentClassInfo& info : {kind.style, kind.map})
            if (!g_persistentClasses.Find(info.tag))
                g_persistentClasses.Add(info);
    }
}

void TextMapWorld::RebuildTree() {
    model.web.SetWebStruct(std::make_unique<CTreeWebStruct>(&model.web));
    model.web.BuildTree();
}

std::unique_ptr<CSiteMap> TextMapWorld::NewTextMap(int styleId) const {
    std::unique_ptr<CMapStyle> style = CreateMapStyle(styleId);
    style->SetTemplatePath(templatePath);
    style->mapFontName = "DejaVu Serif";
    style->mapFontPointSize = 10;
    style->titleStyle = 4;
    std::unique_ptr<CSiteMap> map = CreateSiteMap(std::move(style));
    map->Create();
    return map;
}

// The page is read from GetMapPagePath rather than `name`, since `name` is the site file the pages
// are saved beside.
std::string TextMapWorld::SavePage(CSiteMap& map, const std::string& name) const {
    map.Save(dir.File(name), kSavePages, 0);
    return ReadText(map.GetMapPagePath());
}

// A missing file leaves the stream unopened and the result empty.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
