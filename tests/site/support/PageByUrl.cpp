/*
 * Scans the web's pages with ForEachPage and keeps the first whose URL equals url exactly; null if
 * none.
 */
#include "support/PageByUrl.h"

#include "site/model/Page.h"
#include "site/model/Web.h"

CPage* FindPageByUrl(const CWeb& web, const std::string& url) {
    CPage* found = nullptr;
    web.ForEachPage([&](CPage& page) {
        if (!found && page.GetUrl().View() == url)
            found = &page;
    });
    return found;
}
