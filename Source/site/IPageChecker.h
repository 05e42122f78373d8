#pragma once
// What the crawl and the download layer ask of the page checker (which lives
// in a higher layer and installs itself).
#include "foundation/Global.h"

#include <string_view>

class CPage;

class IPageChecker {
public:
    virtual ~IPageChecker() = default;

    // Checks the page against the rules, adding its issues.
    virtual void Check(CPage& page) = 0;
    // Whether pages of the type are parsed and checked.
    virtual bool IsKnownMimeType(std::string_view mimeType) const = 0;
    // Whether a body of the type is text (its line ends are normalised).
    virtual bool IsTextMimeType(std::string_view mimeType) const = 0;
};

extern CGlobal<IPageChecker> g_thePageChecker;
