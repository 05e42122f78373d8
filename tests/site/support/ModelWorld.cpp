/*
 * Builds a model by hand through the walk, with no download layer. Start must come first so a main
 * site and home page exist for Link.
 */
#include "support/ModelWorld.h"

#include "support/PageByUrl.h"

ModelWorld::ModelWorld() { web.SetTraverseMode(kModeMainSite); }

ModelWorld::~ModelWorld() { web.Clear(); }

CPage* ModelWorld::Start(const std::string& url, TraverseMode mode) {
    web.SetTraverseMode(mode);
    // The blocked list is built after the mode is set and before the start link is added.
    web.BuildBlockedList();
    CLink* start = web.AdoptStartLink(std::make_unique<CLink>(kLinkAnchor, url, nullptr));
    return walk.AddLinkTarget(start);
}

CPage* ModelWorld::Link(CPage* page, const std::string& href, int type) {
    return walk.AddLink(*page, std::make_unique<CLink>(type, href, page));
}

CPage* ModelWorld::Find(const std::string& url) const { return FindPageByUrl(web, url); }
