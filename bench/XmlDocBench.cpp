// XPathValue against a raw libxml2 evaluation of the same precompiled
// expression on the same document: the cost of the service around libxml2
// (cache look-up, context set-up, string result).
#include "foundation/XmlDoc.h"

#include <benchmark/benchmark.h>
#include <libxml/xpath.h>
#include <string>

namespace {

// Shaped like a page document: a root with properties and a few hundred
// elements with positions.
const CXmlDoc& PageDocument() {
    static const CXmlDoc doc = [] {
        InitXmlLibrary();
        std::string text = "<doc zvx-page-weight='48213' zvx-title='Home'>";
        for (int i = 0; i < 300; ++i) {
            const std::string position = " zvx-line='" + std::to_string(i) + "' zvx-col='1'";
            text += "<p" + position + ">text <a href='page" + std::to_string(i) + ".htm'" +
                    position + ">link</a><img src='i.png'" + position + "/></p>";
        }
        text += "</doc>";
        CXmlDoc loaded(true);
        loaded.LoadXml(text);
        return loaded;
    }();
    return doc;
}

void BM_XPathValue(benchmark::State& state, const char* expr) {
    const CXmlDoc& doc = PageDocument();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.XPathValue(expr));
}

void BM_RawCachedXPath(benchmark::State& state, const char* expr) {
    const CXmlDoc& doc = PageDocument();
    xmlXPathContext* context = xmlXPathNewContext(doc.GetDocument());
    context->node = doc.GetRoot();
    xmlXPathCompExpr* comp = xmlXPathCompile(BAD_CAST expr);
    for (auto _ : state) {
        xmlXPathObject* result = xmlXPathCompiledEval(comp, context);
        xmlChar* value = xmlXPathCastToString(result);
        std::string text(reinterpret_cast<const char*>(value));
        xmlFree(value);
        xmlXPathFreeObject(result);
        benchmark::DoNotOptimize(text);
    }
    xmlXPathFreeCompExpr(comp);
    xmlXPathFreeContext(context);
}

constexpr char kAttribute[] = "@zvx-page-weight > 40000";
constexpr char kCount[] = "count(//a[@href])";
constexpr char kXsltFunction[] = "name(current())";

} // namespace

BENCHMARK_CAPTURE(BM_XPathValue, attribute, kAttribute);
BENCHMARK_CAPTURE(BM_RawCachedXPath, attribute, kAttribute);
BENCHMARK_CAPTURE(BM_XPathValue, count, kCount);
BENCHMARK_CAPTURE(BM_RawCachedXPath, count, kCount);
// Functions only XSLT has take the stylesheet route.
BENCHMARK_CAPTURE(BM_XPathValue, xslt_function, kXsltFunction);

BENCHMARK_MAIN();
