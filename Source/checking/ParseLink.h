#pragma once
// A record that turns what an XPath selects in a page document into links
// of the page (script and style sheet addresses, for example).
#include <string>

struct CParseLink {
    int linkType = 0;
    bool parseInline = false; // the target's content is brought into the document
    std::string nodePath;     // selects the elements
    std::string valueExpr;    // the address, with the element as context
    std::string expectedMimeType;
};
