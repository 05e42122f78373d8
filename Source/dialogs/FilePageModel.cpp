/*
 * Reads a page's General-tab values into plain strings and numbers. Titles, address, flags and
 * picture go into the editable PageEdits, and the rest becomes display text. A page that never
 * expires or has no modified date gets fixed wording.
 */
#include "dialogs/FilePageModel.h"

#include "foundation/DateTime.h"
#include "site/model/Page.h"
#include "site/model/TreePageStruct.h"
#include "site/model/Web.h"

namespace {

std::string FormatDate(uint64_t fileTime) { return FormatTime("%c", fileTime); }

int CountChildren(const CTreePageStruct* node) {
    int children = 0;
    // Counts the node's direct children along the sibling chain; a page without a node counts
    // zero.
    for (const CTreePageStruct* child = node ? node->GetFirstChild() : nullptr; child;
         child = child->GetNext())
        ++children;
    return children;
}

} // namespace

FilePageValues LoadFilePage(CPage& page) {
    FilePageValues values;
    values.edits.title = page.GetTitle().View();
    values.edits.shortTitle = ClampTitle(page.GetDisplayTitle().View());
    values.edits.url = page.GetUrl().View();
    values.edits.shown = page.IsShownOnMap();
    values.edits.changed = page.HasFlag(kPageChanged);
    const CLink* own = page.GetOwnLink();
    values.originalUrl = own ? own->GetHref().View() : std::string_view();
    values.status = page.GetStatusText();
    const CPageHeaders& headers = page.GetHeaders();
    values.expires = headers.expires == kNeverExpires ? "Never" : FormatDate(headers.expires);
    values.modified = headers.lastModified > 0 ? FormatDate(headers.lastModified)
                                               : std::string("No date available");
    if (g_theWeb)
        values.pictures = g_theWeb->FillPictureCombo(page);
    // With no current picture, or no web to fill the choices, the edits keep PageEdits' default
    // picture.
    if (values.pictures.current >= 0)
        values.edits.picture = values.pictures.items[std::size_t(values.pictures.current)].picture;
    values.childPages = CountChildren(page.GetNode());
    return values;
}
