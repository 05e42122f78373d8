#pragma once
// What the pages of a site, and the links found on them, ask of the site,
// which lies above them (the model's layers: ILinkSource.h).
#include "site/model/PersistentObj.h"
#include "site/model/WebScope.h"

class CInternString;
class CLink;
class CPage;

// A stored object, so that a site keeps a single table of virtual functions.
class IPageSite : public CPersistentObj {
public:
    virtual CLink* GetStartLink() const = 0;
    virtual CLink* GetBaseLink() const = 0;
    virtual CPage* GetHomePage() const = 0;
    virtual bool IsMainSite() const = 0;
    // The walk mode of the site's web; kModeNone outside a web.
    virtual TraverseMode GetTraverseMode() const = 0;
    // Whether the server compares URLs without letter case.
    virtual bool IsCaseInsensitive() const = 0;
    // One of the pages took a new id in place of oldId.
    virtual void OnPageIdChanged(int oldId) = 0;
    // One of the pages changed its title from oldTitle.
    virtual void AddTitle(CPage& page, const CInternString& oldTitle) = 0;
};
