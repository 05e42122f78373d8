/*
 * Builds drawn-map tests. SetUp prepares the GUI application, the map icon lists and the web's
 * bitmaps, registers the map kinds and persistent classes, writes the template and starts the site
 * at its home page. Links and Chain add pages by name into `pages`, which later calls look up, so
 * a parent must exist before its children. RebuildTree installs a fresh tree structure after pages
 * change. SavePages writes the map with its pages and pictures and returns site.htm, and
 * CountSubMapPages counts the numbered pages saved beside it.
 */
#include "support/DrawnMapFixture.h"

#include "maps/MapKinds.h"
#include "maps/MapSaveFlags.h"
#include "maps/RegisterPersistentClasses.h"
#include "site/TreeWebStruct.h"
#include "support/GuiApplication.h"
#include "support/HtmlElements.h"

#include <filesystem>

namespace {

constexpr const char* kTemplate = "<html><head><title><!--ZELVARO TITLE--></title></head>\n"
                                  "<body><!--ZELVARO MAP--></body></html>\n";

} // namespace

void DrawnMapFixture::SetUp() {
    EnsureGuiApplication();
    icons.InitMapIconLists();
    world.web.LoadBitmaps();
    // The static local runs its initializer only on the first SetUp in the process, so later tests
    // do not register the same kinds twice.
    static const bool registered = [] {
        RegisterMapKinds(g_mapKinds);
        RegisterPersistentClasses(g_persistentClasses, g_mapKinds);
        return true;
    }();
    (void)registered;
    templatePath = dir.Write("template.htm", kTemplate);
    pages["home"] = world.Start(m_homeUrl);
}

// pages.at throws std::out_of_range for an unknown parent. A repeated child name replaces the
// earlier entry in `pages`.
void DrawnMapFixture::Links(const std::string& parent,
                            std::initializer_list<std::string> children) {
    for (const std::string& child : children)
        pages[child] = world.Link(pages.at(parent), child + ".htm");
}

// Each new page links from the one before it. For example, Chain("home", "c", 3) gives home, c1,
// c2, c3, while a count of 0 or less adds nothing.
void DrawnMapFixture::Chain(const std::string& parent, const std::string& prefix, int count) {
    std::string above = parent;
    for (int i = 1; i <= count; ++i) {
        const std::string name = prefix + std::to_string(i);
        Links(above, {name});
        above = name;
    }
}

void DrawnMapFixture::RebuildTree() {
    world.web.SetWebStruct(std::make_unique<CTreeWebStruct>(&world.web));
}

std::string DrawnMapFixture::SavePages(CImageMap& map) {
    map.Save(dir.File("site.site"), kSavePages | kSavePictures, 0);
    return ReadFileBytes(dir.File("site.htm"));
}

// Stops at the first missing number. With site1.htm, site2.htm and site4.htm present, the result
// is 2.
int DrawnMapFixture::CountSubMapPages() const {
    int count = 0;
    while (std::filesystem::exists(dir.File("site" + std::to_string(count + 1) + ".htm")))
        ++count;
    return count;
}

// area.at throws when an area element has no href.
std::vector<std::string> Hrefs(const std::string& page) {
    std::vector<std::string> hrefs;
    for (const HtmlAttributes& area : HtmlElements(page, "area"))
        hrefs.push_back(area.at("href"));
    return hrefs;
}
