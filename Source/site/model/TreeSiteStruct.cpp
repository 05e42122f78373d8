/*
 * Makes the page nodes that hang below a site node in the page tree.
 */
#include "site/model/TreeSiteStruct.h"

#include "site/model/TreePageStruct.h"

std::unique_ptr<CTreePageStruct> CTreeSiteStruct::CreateChild(CPage* page) {
    return std::make_unique<CTreePageStruct>(page);
}
