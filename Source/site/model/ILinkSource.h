#pragma once
// What a link asks of the page it was found on.
//
// The model lies in layers, lowest first: CLink (one unit with its
// CLinkRegistry), CPage, CTreePageStruct, CTreeSiteStruct, CSite, CWeb. Each
// calls only the layers below it: an owner lies above what it owns, and the
// page tree above the pages it arranges. Where a lower class must ask one
// above it, it asks through an interface that the higher class implements:
// a link its source page (here), a link or a page its site (IPageSite.h), a
// page its node in the tree (IPageNode.h). The lower class keeps the
// interface's pointer; the getter that returns the higher class
// (CLink::GetSourcePage, CPage::GetSite, CPage::GetNode) is defined in that
// class's header, the one place that knows the two are one object. The
// readers and writers of site files (the *Persist.cpp files) lie above the
// whole model, since a stored object may refer to any other.
#include "site/model/PersistentObj.h"

class CLink;
class IPageSite;

// A stored object, so that a page keeps a single table of virtual functions.
class ILinkSource : public CPersistentObj {
public:
    // The page's link depth, from which a link found on it starts.
    virtual int GetDepth() const = 0;
    // What relative links found on the page resolve against: its BASE
    // address, else its own.
    virtual const CLink* GetLinkBase() const = 0;
    // The page's site, or null.
    virtual const IPageSite* GetPageSite() const = 0;
};
