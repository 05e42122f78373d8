#include "shell/PropertyCommands.h"

#include "site/model/Page.h"
#include "site/model/Web.h"

CGlobal<IPropertyCommands> g_propertyCommands;

namespace {

// The registry's key for the old address may be held by the link the page
// was found through: the page is entered under its new address instead.
void SetPageUrl(CWeb& web, CPage& page, std::string_view url) {
    CLink* link = page.GetOwnLink();
    if (!link || link->GetUrl().View() == url)
        return;
    CLink* registered = web.LookupLink(*link);
    const bool leadsHere =
        registered && (registered == link || registered->GetTargetPage() == &page);
    if (leadsHere)
        web.UnregisterLink(*registered);
    link->SetCanonicalUrl(url);
    if (leadsHere)
        web.RegisterLink(*link);
}

} // namespace

void ApplyPageEdits(CWeb& web, CPage& page, const PageEdits& edits) {
    page.SetTitle(edits.title);
    page.SetDisplayTitle(ClampTitle(edits.shortTitle));
    SetPageUrl(web, page, edits.url);
    page.SetFlag(kPageShown, edits.shown);
    page.SetFlag(kPageChanged, edits.changed);
    if (edits.picture >= 0 && edits.picture != page.GetPictureIndex())
        web.SetPictureIndex(page, edits.picture);
}
