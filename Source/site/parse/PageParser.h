#pragma once
// The page parsers the model calls through its parser seam: the HTML link
// parser for downloaded pages and the robots.txt reader.
#include "site/parse/IPageParser.h"

class CPageParser : public IPageParser {
public:
    void ParseFile(CPage& page, const std::string& fileName, IWalkContext& walk) override;
    void ReadRobotsTxt(CSite& site, const CLink& robotsLink, IWalkContext& walk) override;
};
