/*
 * Wraps libxml2's tree functions to build a page document while refusing input that libxml2 itself
 * would accept. Names must be qualified XML names in valid UTF-8, and text holding invalid UTF-8
 * is sanitised before it reaches the tree. A null node or a node of the wrong kind makes a call do
 * nothing, or return null, rather than fail. A node that libxml2 will not attach is freed here, so
 * nothing leaks.
 */
#include "checking/DomNodes.h"

#include "foundation/TextConvert.h"
#include "foundation/Utf8.h"

#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace dom {

namespace {

// The pointer lives only as long as the string it came from.
const xmlChar* Chars(const std::string& text) {
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

// A name libxml2 can take: no NUL byte, valid UTF-8, a qualified name.
bool IsQualifiedName(const std::string& name) {
    // xmlValidateQName returns 0 for a valid name: 'a:b' passes, while 'a b' and '1a' do not.
    return !name.empty() && name.find('\0') == std::string::npos && IsValidUtf8(name) &&
           xmlValidateQName(Chars(name), 0) == 0;
}

std::string ValidText(std::string_view text) {
    return IsValidUtf8(text) ? std::string(text) : SanitizeUtf8(text);
}

// libxml2 takes lengths as int, so a text longer than INT_MAX bytes is cut to INT_MAX.
int ClampedLength(std::size_t size) {
    return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

bool IsElement(const xmlNode* node) { return node && node->type == XML_ELEMENT_NODE; }

} // namespace

xmlNode* AddElement(xmlNode* parent, std::string_view name) {
    if (!parent)
        return nullptr;
    const std::string text(name);
    // Namespace declarations are refused as element names as well.
    if (!IsQualifiedName(text) || text == "xmlns" || text.starts_with("xmlns:"))
        return nullptr;
    // A document takes only one element, its root.
    if (parent->type == XML_DOCUMENT_NODE) {
        if (xmlDocGetRootElement(reinterpret_cast<xmlDoc*>(parent)))
            return nullptr;
    } else if (parent->type != XML_ELEMENT_NODE) {
        return nullptr;
    }
    xmlNode* element = xmlNewDocNode(parent->doc, nullptr, Chars(text), nullptr);
    if (!element)
        return nullptr;
    // The caller never sees an element that failed to attach, so it is freed here.
    if (!xmlAddChild(parent, element)) {
        xmlFreeNode(element);
        return nullptr;
    }
    return element;
}

namespace {

void AppendChild(xmlNode* element, xmlNode* child) {
    if (child && !xmlAddChild(element, child))
        xmlFreeNode(child);
}

} // namespace

void AddComment(xmlNode* element, std::string_view text) {
    if (IsElement(element))
        AppendChild(element, xmlNewDocComment(element->doc, Chars(ValidText(text))));
}

void AddProcessingInstruction(xmlNode* element, std::string_view target, std::string_view data) {
    const std::string name(target);
    if (IsElement(element) && IsQualifiedName(name))
        AppendChild(element, xmlNewDocPI(element->doc, Chars(name), Chars(ValidText(data))));
}

void AppendText(xmlNode* element, std::string_view text) {
    if (!IsElement(element) || text.empty())
        return;
    const std::string valid = ValidText(text);
    xmlNode* last = element->last;
    // Consecutive calls grow one text node, so text split over several parser events reads as a
    // single text.
    if (last && last->type == XML_TEXT_NODE) {
        xmlNodeAddContentLen(last, Chars(valid), ClampedLength(valid.size()));
        return;
    }
    xmlNode* node = xmlNewDocTextLen(element->doc, Chars(valid), ClampedLength(valid.size()));
    if (node && !xmlAddChild(element, node))
        xmlFreeNode(node);
}

void SetAttribute(xmlNode* element, std::string_view name, std::string_view value) {
    if (!IsElement(element))
        return;
    const std::string qname(name);
    if (!IsQualifiedName(qname) || qname == "xmlns")
        return;
    const std::string text = ValidText(value);
    const std::size_t colon = qname.find(':');
    // Unprefixed names go straight onto the element, and xmlSetProp replaces an existing attribute
    // of the same name.
    if (colon == std::string::npos) {
        xmlSetProp(element, Chars(qname), Chars(text));
        return;
    }
    // Of prefixed names only xml: ones, such as xml:lang, are kept. They are set in the XML
    // namespace when libxml2 finds it for the element, and dropped otherwise.
    if (qname.compare(0, colon, "xml") != 0)
        return;
    xmlNs* ns = xmlSearchNs(element->doc, element, BAD_CAST "xml");
    if (ns)
        xmlSetNsProp(element, ns, Chars(qname.substr(colon + 1)), Chars(text));
}

void SetAttribute(xmlNode* element, std::string_view name, int32_t value) {
    // Integers are written in decimal, so -1 becomes '-1'.
    SetAttribute(element, name, std::string_view(std::to_string(value)));
}

void SetAttribute(xmlNode* element, std::string_view name, int64_t value) {
    SetAttribute(element, name, std::string_view(std::to_string(value)));
}

void SetAttribute(xmlNode* element, std::string_view name, double value) {
    SetAttribute(element, name, std::string_view(FormatReal(value)));
}

std::string FormatReal(double value) {
    char text[32];
    // %.15G keeps up to 15 significant digits and drops trailing zeros: 0.1 + 0.2 gives '0.3' and
    // 1e20 gives '1E+20'. 32 bytes hold the longest such text.
    std::snprintf(text, sizeof text, "%.15G", value);
    return text;
}

} // namespace dom
