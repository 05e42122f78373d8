#pragma once
// Compiled XPath expressions shared by every thread, so that the rule
// expressions evaluated on every page are compiled once per run. libxml2
// writes into a compiled expression while evaluating it, so each
// evaluation checks out a copy of its own and hands it back afterwards.
#include <libxml/xpath.h>
#include <memory>
#include <string_view>

struct XPathObjectFree {
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};
using XPathObjectPtr = std::unique_ptr<xmlXPathObject, XPathObjectFree>;

struct XPathResult {
    XPathObjectPtr object;  // null when the expression failed
    bool needsXslt = false; // it calls a function only XSLT knows
};

// Evaluates expr in context (its doc, node and namespaces set by the
// caller). Expressions are cached by text, separately for contexts with and
// without namespaces, because libxml2 binds prefixes of simple paths when
// it compiles them.
XPathResult EvaluateXPath(xmlXPathContext* context, std::string_view expr);
