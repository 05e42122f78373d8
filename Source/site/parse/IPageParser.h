#pragma once
// What the walk asks of the page parsers: the links, title and directives
// of a downloaded page, and a site's robots.txt. The parsers implement it;
// each call works in the context of the walk that makes it.
#include "foundation/Global.h"

#include <string>

class CLink;
class CPage;
class CSite;
class IWalkContext;

class IPageParser {
public:
    virtual ~IPageParser() = default;

    // Parses the page's downloaded file into the page, its links into the
    // walk's web; throws nothing.
    virtual void ParseFile(CPage& page, const std::string& fileName, IWalkContext& walk) = 0;
    // Downloads, through the walk's download layer, and reads the robots.txt
    // that robotsLink names into the site's rules or its blocked mark;
    // throws nothing.
    virtual void ReadRobotsTxt(CSite& site, const CLink& robotsLink, IWalkContext& walk) = 0;
};

extern CGlobal<IPageParser> g_thePageParser;
