/*
 * Registers the nine model classes that site files store, each under its kClassId and kVersion, so
 * a reader can create them from a tag.
 */
#include "site/store/PersistentClasses.h"

#include "site/model/Issue.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/PageHeaders.h"
#include "site/model/Site.h"
#include "site/model/TreePageStruct.h"
#include "site/model/TreeSiteStruct.h"
#include "site/model/TreeWebStruct.h"
#include "site/model/Web.h"

// The model's stored classes, in the order of the class table.
void RegisterModelClasses(CPersistentClasses& classes) {
    // Each Register appends a record, so the vector keeps this order.
    classes.Register<CLink>();
    classes.Register<CWeb>();
    classes.Register<CPage>();
    classes.Register<CPageHeaders>();
    classes.Register<CTreePageStruct>();
    classes.Register<CTreeSiteStruct>();
    classes.Register<CTreeWebStruct>();
    classes.Register<CIssue>();
    classes.Register<CSite>();
}
