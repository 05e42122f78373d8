#include "maps/PageLabels.h"

#include "site/Page.h"
#include "site/Site.h"
#include "site/Web.h"

std::string GetHomePageTitle() {
    const CSite* site = g_theWeb ? g_theWeb->GetMainSite() : nullptr;
    const CPage* home = site ? site->GetHomePage() : nullptr;
    return home ? home->GetDisplayTitle().Str() : std::string();
}
