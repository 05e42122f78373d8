#pragma once
// What a page needs of its node in the page tree, which the page owns but
// which lies above it (the model's layers: ILinkSource.h): to delete it,
// and to take out the children that a removed link led to.
#include "site/model/PersistentObj.h"

class CLinkAddressIndex;

// A stored object, so that a node keeps a single table of virtual functions.
class IPageNode : public CPersistentObj {
public:
    // Unlinks every child whose page has the address of one of the links.
    virtual void RemoveLinksTo(const CLinkAddressIndex& links) = 0;
};
