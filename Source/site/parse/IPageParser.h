#pragma once
// What the model asks of the page parsers: the links, title and directives
// of a downloaded page, and a site's robots.txt. The parsers implement it.
#include "foundation/Global.h"

#include <string>

class CLink;
class CPage;
class CSite;

class IPageParser {
public:
    virtual ~IPageParser() = default;

    // Parses the page's downloaded file into the page; throws nothing.
    virtual void ParseFile(CPage& page, const std::string& fileName) = 0;
    // Downloads and reads the robots.txt that robotsLink names into the
    // site's rules or its blocked mark; throws nothing.
    virtual void ReadRobotsTxt(CSite& site, const CLink& robotsLink) = 0;
};

extern CGlobal<IPageParser> g_thePageParser;
