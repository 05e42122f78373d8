#include "checking/PageChecker.h"

#include "checking/Validator.h"
#include "foundation/PageStatus.h"
#include "foundation/Prefs.h"
#include "site/Link.h"
#include "site/Page.h"

void CPageChecker::Check(CPage& page) {
    const int status = page.GetStatus();
    const bool checkable = status == kStatusOk || status == kStatusHtmlError ||
                           (status >= 300 && status <= 399 && status != kStatusNotModified);
    if (!checkable || g_thePrefs->ParseJavaScript == 0)
        return;
    CValidator validator;
    validator.CheckPage(&page);
}
