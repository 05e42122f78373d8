/*
 * Parses a page with libxml2's HTML parser, with network access and error and warning reports off.
 * It collects the attributes of every element whose name matches case-insensitively. Values are
 * read as node content, so character references come back decoded.
 */
#include "support/HtmlElements.h"

#include <libxml/HTMLparser.h>

namespace {

// Visits siblings in order and recurses into each element's children after checking it, giving
// document order. Nested matches are found as well. Non-element nodes are skipped along with their
// children.
void Collect(xmlNodePtr node, const char* name, std::vector<HtmlAttributes>& found) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        if (xmlStrcasecmp(node->name, BAD_CAST name) == 0) {
            HtmlAttributes attributes;
            for (xmlAttrPtr a = node->properties; a; a = a->next) {
                // A null content becomes an empty value.
                xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
                attributes[reinterpret_cast<const char*>(a->name)] =
                    value ? reinterpret_cast<const char*>(value) : "";
                xmlFree(value);
            }
            found.push_back(attributes);
        }
        Collect(node->children, name, found);
    }
}

} // namespace

std::vector<HtmlAttributes> HtmlElements(const std::string& page, const char* name) {
    std::vector<HtmlAttributes> found;
    htmlDocPtr doc = htmlReadMemory(page.data(), static_cast<int>(page.size()), nullptr, "utf-8",
                                    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    // A page the parser cannot read yields no elements.
    if (!doc)
        return found;
    Collect(xmlDocGetRootElement(doc), name, found);
    xmlFreeDoc(doc);
    return found;
}
