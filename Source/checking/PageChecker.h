#pragma once
// The page checker the model calls for every collected page: pages are
// checked only while the ParseJavaScript setting is on (off by default).
#include "site/IPageChecker.h"

class CPageChecker : public IPageChecker {
public:
    // Checks a page of status 200, 300 to 399 other than 304, or 1002.
    void Check(CPage& page) override;
};
