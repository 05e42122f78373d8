/*
 * Creates the page nodes of a site tree; the caller owns each one.
 */
#include "site/TreeSiteStruct.h"

#include "site/TreePageStruct.h"

std::unique_ptr<CTreePageStruct> CTreeSiteStruct::CreateChild(CPage* page) {
    return std::make_unique<CTreePageStruct>(page);
}
