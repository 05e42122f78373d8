#pragma once
// The XSLT half of the XML document service, over libxslt.
#include <libxml/tree.h>
#include <optional>
#include <string>
#include <string_view>

// The XSLT 1.0 namespace.
inline constexpr char kXslNamespace[] = "http://www.w3.org/1999/XSL/Transform";

// Once per process, from InitXmlLibrary.
void InitXslt();

// The output of one transform, or nothing when it fails.
std::optional<std::string> TryTransform(xmlDoc* stylesheet, xmlDoc* source);

// The string value of expr with context as the current node, evaluated the
// way xsl:value-of does (XSLT functions available); "" when it fails.
std::string XsltExpressionValue(xmlDoc* doc, xmlNode* context, std::string_view expr);
