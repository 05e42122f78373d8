/*
 * Builds the shared map-test model. Home links a and a percent-encoded page, and a links a page
 * whose URL holds an apostrophe, a space and angle brackets. The tree is built once these pages
 * exist.
 */
#include "support/MapWorld.h"

#include "site/model/TreeWebStruct.h"

MapWorld::MapWorld() {
    prefs.SetWriteBack(false);
    RegisterTestMapKinds();
    home = model.Start("http://x.test/");
    CPage* a = model.Link(home, "http://x.test/a.htm");
    model.Link(a, "http://x.test/b's <page>.htm");
    model.Link(home, "http://x.test/%C3%A9t%C3%A9.htm");
    model.web.SetWebStruct(std::make_unique<CTreeWebStruct>(&model.web));
    model.web.BuildTree();
}

std::unique_ptr<CSiteMap> MapWorld::NewMap() { return CreateSiteMap(CreateMapStyle(kTestStyleA)); }

// The page count is read once, and names follow the index. With 4 pages, GrowTo(6) adds p4 and p5;
// a count at or below the current size adds nothing.
void MapWorld::GrowTo(int count) {
    for (int n = model.web.GetPageCount(); n < count; ++n)
        model.Link(home, "http://x.test/p" + std::to_string(n) + ".htm");
}
