#pragma once
// A site built link by link, the program's map globals and kinds, and the
// pages a drawn map of it writes: the base of the drawn styles' tests.
#include "harness/TempDir.h"
#include "maps/ImageMap.h"
#include "maps/MapIconLists.h"
#include "maps/SiteMaps.h"
#include "support/ModelWorld.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DrawnMapFixture : public ::testing::Test {
protected:
    // The home page is homeUrl.
    explicit DrawnMapFixture(std::string homeUrl) : m_homeUrl(std::move(homeUrl)) {}
    void SetUp() override;

    // Links from the page named parent to new pages named child (child.htm).
    void Links(const std::string& parent, std::initializer_list<std::string> children);
    // A chain of count pages below parent, named prefix1, prefix2, ...
    void Chain(const std::string& parent, const std::string& prefix, int count);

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
        RebuildTree();
        auto map = std::make_unique<Map>(std::move(style));
        map->Create();
        return map;
    }
    void RebuildTree();

    // Saves the map's page and pictures as dir/site.htm and its sub-maps;
    // returns the page.
    std::string SavePages(CImageMap& map);
    // The sub-map pages written beside it: site1.htm, site2.htm, ...
    int CountSubMapPages() const;

    ModelWorld world;
    CMapIconLists icons;
    CGlobalInstall<CMapIconLists> installIcons{g_mapIconLists, icons};
    CSiteMaps maps;
    CGlobalInstall<CSiteMaps> installMaps{g_theSiteMaps, maps};
    TempDir dir;
    std::string templatePath;
    std::map<std::string, CPage*> pages;

private:
    std::string m_homeUrl;
};

// The href of every area of a page, in order.
std::vector<std::string> Hrefs(const std::string& page);
