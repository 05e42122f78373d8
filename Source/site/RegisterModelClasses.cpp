/*
 * Fills the persistent-class table with the model's stored classes.
 */
#include "site/PersistentClasses.h"

#include "site/Issue.h"
#include "site/Link.h"
#include "site/Page.h"
#include "site/PageHeaders.h"
#include "site/Site.h"
#include "site/TreePageStruct.h"
#include "site/TreeSiteStruct.h"
#include "site/TreeWebStruct.h"
#include "site/Web.h"

// The model's stored classes, in the order of the class table.
void RegisterModelClasses(CPersistentClasses& classes) {
    // Keep this sequence as it is: reordering the calls, or inserting one, shifts the table
    // position of every class that comes after.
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
