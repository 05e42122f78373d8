#include "shell/PropertyCommands.h"

#include "site/Page.h"
#include "site/Web.h"

CGlobal<IPropertyCommands> g_propertyCommands;

void ApplyPageEdits(CWeb& web, CPage& page, const PageEdits& edits) {
    page.SetTitle(edits.title);
    page.SetDisplayTitle(ClampTitle(edits.shortTitle));
    web.SetPageUrl(page, edits.url);
    page.SetFlag(kPageShown, edits.shown);
    page.SetFlag(kPageChanged, edits.changed);
    if (edits.picture >= 0 && edits.picture != page.GetPictureIndex())
        web.SetPictureIndex(page, edits.picture);
}
