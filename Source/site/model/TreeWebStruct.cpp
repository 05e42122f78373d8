/*
 * Makes the site nodes that hang below the web's node in the page tree.
 */
#include "site/model/TreeWebStruct.h"

#include "site/model/TreeSiteStruct.h"

std::unique_ptr<CTreeSiteStruct> CTreeWebStruct::CreateChild(CSite* site) {
    return std::make_unique<CTreeSiteStruct>(site);
}
