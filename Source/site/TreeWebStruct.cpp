/*
 * Creates the site nodes of the web tree; the caller owns each one.
 */
#include "site/TreeWebStruct.h"

#include "site/TreeSiteStruct.h"

std::unique_ptr<CTreeSiteStruct> CTreeWebStruct::CreateChild(CSite* site) {
    return std::make_unique<CTreeSiteStruct>(site);
}
