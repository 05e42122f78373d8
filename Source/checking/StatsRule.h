#pragma once
// A record that totals an XPath value over the pages of a site.
#include <cstdint>
#include <string>

class CXmlDoc;

struct CStatsRule {
    std::string nodePath;
    std::string valueExpr;
    std::string ruleId;
    int64_t total = 0;

    // Adds the value of every node the path selects in a page document.
    void Accumulate(const CXmlDoc& document);
};
