#pragma once
// A site built link by link, the program's map globals with the map kinds
// registered, a template, and a folder to save drawn maps into.
#include "harness/TempDir.h"
#include "maps/MapIconLists.h"
#include "maps/MapKinds.h"
#include "maps/MapSaveFlags.h"
#include "maps/RegisterPersistentClasses.h"
#include "maps/SiteMaps.h"
#include "site/model/TreeWebStruct.h"
#include "support/GuiApplication.h"
#include "support/HtmlElements.h"
#include "support/ModelWorld.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Registers the program's map kinds and every stored class once per run,
// whichever test comes first.
inline void RegisterProgramMapKinds() {
    static const bool registered = [] {
        RegisterMapKinds(g_mapKinds);
        RegisterPersistentClasses(g_persistentClasses, g_mapKinds);
        return true;
    }();
    (void)registered;
}

class DrawnMapFixture : public ::testing::Test {
protected:
    static constexpr const char* kTemplate =
        "<html><head><title><!--ZELVARO TITLE--></title></head>\n"
        "<body><!--ZELVARO MAP--></body></html>\n";

    void SetUp() override {
        EnsureGuiApplication();
        icons.InitMapIconLists();
        world.web.LoadBitmaps();
        RegisterProgramMapKinds();
        pages["home"] = world.Start(std::string(kSite));
    }

    // Each child name becomes a page "name.htm" linked from parent.
    void Links(const std::string& parent, std::initializer_list<std::string> children) {
        for (const std::string& child : children)
            pages[child] = world.Link(pages.at(parent), child + ".htm");
    }
    // A chain of count pages below parent, named prefix1, prefix2, ...
    void Chain(const std::string& parent, const std::string& prefix, int count) {
        std::string above = parent;
        for (int i = 1; i <= count; ++i) {
            const std::string name = prefix + std::to_string(i);
            Links(above, {name});
            above = name;
        }
    }
    // The page tree of the site as it is now.
    void BuildTree() { world.web.SetWebStruct(std::make_unique<CTreeWebStruct>(&world.web)); }

    // A style of the class with the test's template.
    template <class Style>
    std::unique_ptr<Style> NewStyle() {
        auto style = std::make_unique<Style>();
        style->SetTemplatePath(templatePath);
        return style;
    }
    // The map of the site as it is now, laid out and drawn.
    template <class Map>
    std::unique_ptr<Map> NewMap(std::unique_ptr<CMapStyle> style) {
        BuildTree();
        auto map = std::make_unique<Map>(std::move(style));
        map->Create();
        return map;
    }

    // Saves the map's page and pictures as dir/site.htm (and its sub-maps).
    std::string SavePages(CSiteMap& map) {
        map.Save(dir.File("site.site"), kSavePages | kSavePictures, 0);
        return ReadFileBytes(dir.File("site.htm"));
    }
    // The sub-map pages saved beside it: site1.htm, site2.htm, ...
    int CountSubMapPages() const {
        int count = 0;
        while (std::filesystem::exists(dir.File("site" + std::to_string(count + 1) + ".htm")))
            ++count;
        return count;
    }

    static std::vector<std::string> Attributes(const std::string& page, const char* element,
                                               const char* name) {
        std::vector<std::string> values;
        for (const HtmlAttributes& attributes : HtmlElements(page, element))
            values.push_back(attributes.count(name) ? attributes.at(name) : "(none)");
        return values;
    }

    // The href of every area of a page, in order.
    static std::vector<std::string> Hrefs(const std::string& page) {
        return Attributes(page, "area", "href");
    }

    static uint32_t Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

    static constexpr std::string_view kSite = "http://map.test/";

    ModelWorld world;
    CMapIconLists icons;
    CGlobalInstall<CMapIconLists> installIcons{g_mapIconLists, icons};
    CSiteMaps maps;
    CGlobalInstall<CSiteMaps> installMaps{g_theSiteMaps, maps};
    TempDir dir;
    std::string templatePath = dir.Write("template.htm", kTemplate);
    std::map<std::string, CPage*> pages;
};
