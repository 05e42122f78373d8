#pragma once
// The XSLT half of the XML document service, over libxslt.
#include <libxml/tree.h>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The XSLT 1.0 namespace.
inline constexpr char kXslNamespace[] = "http://www.w3.org/1999/XSL/Transform";

// Once per process, from InitXmlLibrary.
void InitXslt();

// What a transform gets besides its two documents.
struct XslTransformOptions {
    // Top-level xsl:param values taken literally, as strings (any quote
    // characters are fine).
    std::vector<std::pair<std::string, std::string>> strings;
    // Top-level xsl:param values as XPath expressions (numbers).
    std::vector<std::pair<std::string, std::string>> expressions;
    // When set, document() reads only files inside these folders; otherwise
    // any local file. Stylesheets never write files or use the network.
    std::optional<std::vector<std::string>> readableFolders;
};

// The output of one transform, or nothing when it fails.
std::optional<std::string> TryTransform(xmlDoc* stylesheet, xmlDoc* source,
                                        const XslTransformOptions& options = {});

// The string value of expr with context as the current node, evaluated the
// way xsl:value-of does (XSLT functions available); "" when it fails.
std::string XsltExpressionValue(xmlDoc* doc, xmlNode* context, std::string_view expr);
