/*
 * Builds the pages, checker and document readings that checking tests run against. MakePage grows
 * a chain of linked pages on one shared site and sets the status and MIME type of the deepest page
 * only. ScriptedHtmlChecker puts two scripts into file-level globals and registers a factory for
 * "html". While it lives, each checker of that kind runs the matching script when it parses a file
 * or a buffer. Shape, Tree and Attr turn the parsed XML document into short strings and values
 * that tests can compare.
 */
#include "support/CheckWorld.h"

#include "foundation/XmlDoc.h"

// The web follows links onto every site, not only the main one.
CheckWorld::CheckWorld() { web.SetTraverseMode(kModeAllSites); }

CheckWorld::~CheckWorld() {
    // The pages are freed while the site they were built on is still held by the web, and only
    // then is the web emptied.
    m_pages.clear();
    web.Clear();
}

// Each call adds depth new pages, each one linked from the page before it, and returns the last
// one. The counter carries over between calls: a first call with depth 3 makes p1, p2 and p3 and
// returns p3, and a later call with depth 1 makes p4.
CPage& CheckWorld::MakePage(int status, const std::string& mimeType, int depth) {
    CPage* source = nullptr;
    for (int level = 1; level <= depth; ++level) {
        // The pre-incremented counter gives every page of the world its own address.
        const std::string url = "http://check.test/p" + std::to_string(++m_pageCount) + ".htm";
        const CLink link(kLinkAnchor, url, source);
        // The site is created once, from the first link ever made, and every later page joins it.
        if (!m_site)
            m_site = web.CreateSite(link);
        m_pages.push_back(std::make_unique<CPage>(link, m_site));
        source = m_pages.back().get();
    }
    // Only the returned, deepest page gets the status and MIME type; the pages above it keep their
    // defaults.
    source->GetHeaders().status = status;
    source->GetHeaders().mimeType.Assign(mimeType);
    return *source;
}

namespace {

// The factory is a plain function that receives only the top checker, so the scripts live here. A
// second ScriptedHtmlChecker replaces the scripts of the first.
ScriptedHtmlChecker::Script g_onFile;
ScriptedHtmlChecker::Script g_onBuffer;

class ScriptedChecker : public CValidator {
public:
    using CValidator::CValidator;
    std::string GetKind() const override { return "html"; }
    // An empty script makes the parse do nothing, so the document stays as the base class left it.
    void ParseMimeType(const std::string& file, std::string_view) override {
        if (g_onFile)
            g_onFile(*this, file);
    }
    void ParseBuffer(std::string_view text, std::string_view) override {
        if (g_onBuffer)
            g_onBuffer(*this, text);
    }
};

std::unique_ptr<CValidator> MakeScripted(CValidator* top) {
    return std::make_unique<ScriptedChecker>(top);
}

} // namespace

// The scripts are stored before the factory is registered, so no checker is created while they are
// still unset.
ScriptedHtmlChecker::ScriptedHtmlChecker(Script onFile, Script onBuffer) {
    g_onFile = std::move(onFile);
    g_onBuffer = std::move(onBuffer);
    SetValidatorFactory("html", &MakeScripted);
}

ScriptedHtmlChecker::~ScriptedHtmlChecker() {
    // The factory is removed first, then the scripts are reset, which also frees whatever they
    // captured.
    SetValidatorFactory("html", nullptr);
    g_onFile = {};
    g_onBuffer = {};
}

namespace {

// One node: an element's name with its children's shape, a text in quotes.
std::string NodeShape(const xmlNode* node) {
    // A text node becomes its content in double quotes; any other node that is not an element
    // gives "", and ChildShapes drops it.
    if (node->type == XML_TEXT_NODE)
        return '"' + std::string(reinterpret_cast<const char*>(node->content)) + '"';
    if (node->type != XML_ELEMENT_NODE)
        return {};
    // The recursion goes through Shape. For example, <p><b/>hi</p> becomes p[b "hi"], and an
    // element with no kept children is just its name.
    const std::string inner = Shape(node);
    return reinterpret_cast<const char*>(node->name) + (inner.empty() ? "" : '[' + inner + ']');
}

bool IsPropertyElement(const xmlNode* node) {
    const std::string_view name = reinterpret_cast<const char*>(node->name);
    return node->type == XML_ELEMENT_NODE && (name == "zvx-http-headers" || name == "zvx-linksin" ||
                                              name == "zvx-linksout" || name == "issues");
}

// The shapes of the children that keep is true for.
template <class Keep>
std::string ChildShapes(const xmlNode* node, Keep keep) {
    std::string shape;
    // A null node has no children, so the result is "".
    for (const xmlNode* child = node ? node->children : nullptr; child; child = child->next) {
        if (!keep(child))
            continue;
        const std::string one = NodeShape(child);
        if (one.empty())
            continue;
        if (!shape.empty())
            shape += ' ';
        shape += one;
    }
    return shape;
}

} // namespace

std::string Shape(const xmlNode* node) {
    return ChildShapes(node, [](const xmlNode*) { return true; });
}

// The root element is always written as "doc", whatever its name. When the document has no root,
// the document node's own children are shaped instead.
std::string Tree(const CValidator& checker) {
    // What the parse wrote: the page properties and the issue report that
    // follow it are left out.
    const xmlNode* doc = checker.GetDocument().GetRoot();
    if (!doc)
        return Shape(reinterpret_cast<const xmlNode*>(checker.GetDocument().GetDocument()));
    // Example: a root holding body, zvx-linksin and issues gives "doc[body]".
    const std::string inner =
        ChildShapes(doc, [](const xmlNode* n) { return !IsPropertyElement(n); });
    return inner.empty() ? "doc" : "doc[" + inner + "]";
}

// An empty string stands for both "nothing selected" and an empty attribute.
std::string Attr(const CValidator& checker, const std::string& xpath, const char* name) {
    const xmlNode* element = checker.GetDocument().SelectNode(nullptr, xpath);
    return element ? GetAttributeText(element, name) : std::string();
}
