#pragma once
// What the parts of a model may ask of the web that holds them: how far its
// walk goes and which site is its main one. The web owns it and points each
// of its sites at it, so that links and pages learn it through their site
// instead of reaching for the program's web.
class CSite;

// How far a walk goes.
enum TraverseMode : int {
    kModeNone = 0,      // the start page could not be added
    kModeStartPage = 1, // the start page only
    kModeMainSite = 2,  // the main site's pages
    kModeAllSites = 4,  // every site's pages, images included, with a second pass
};

// What a walk does with the model.
enum TraverseKind : int {
    kKindNone = 0,    // no walk running (a new model when passed to a walk)
    kKindNew = 1,     // a new model: the web is cleared first
    kKindRecheck = 2, // the model is kept and updated
};

struct WebScope {
    CSite* mainSite = nullptr;
    TraverseMode traverseMode = kModeNone;
};
