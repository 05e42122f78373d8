// CXmlDoc reading arbitrary bytes, then selections and values on what it
// read. An input is a document, or an XPath expression, a zero byte and the
// document (a zero byte never occurs in a well-formed document).
#include "foundation/XmlDoc.h"

#include "foundation/Error.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (InitXmlLibrary(), true);
    (void)ready;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view expr = "string(/*)";
    if (const std::size_t zero = input.find('\0'); zero != std::string_view::npos) {
        expr = input.substr(0, zero);
        input.remove_prefix(zero + 1);
    }
    // Both white-space modes, chosen by the input.
    CXmlDoc doc(size % 2 == 1);
    try {
        doc.LoadXml(input);
    } catch (const CError&) {
        return 0;
    }
    doc.XPathValue(expr);
    doc.XPathInt64("count(//*)");
    doc.GetText("//*[@*]");
    int visited = 0;
    for (xmlNode* node : doc.SelectNodes(nullptr, "//node() | //@*")) {
        if (++visited > 64)
            break;
        doc.XPathValue(node, expr);
        doc.GetInt64(node, ".");
        if (node->type == XML_PI_NODE) {
            if (std::optional<CXmlDoc> pseudo = ParsePseudoAttributes(node))
                GetAttributeText(pseudo->GetRoot(), "href");
        }
    }
    return 0;
}
