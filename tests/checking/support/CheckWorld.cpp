#include "support/CheckWorld.h"

#include "foundation/XmlDoc.h"

CheckWorld::CheckWorld() { web.SetTraverseMode(kModeAllSites); }

CheckWorld::~CheckWorld() {
    m_pages.clear();
    web.Clear();
}

CPage& CheckWorld::MakePage(int status, const std::string& mimeType, int depth) {
    CPage* source = nullptr;
    for (int level = 1; level <= depth; ++level) {
        const std::string url = "http://check.test/p" + std::to_string(++m_pageCount) + ".htm";
        const CLink link(kLinkAnchor, url, source);
        if (!m_site)
            m_site = web.CreateSite(link);
        m_pages.push_back(std::make_unique<CPage>(link, m_site));
        source = m_pages.back().get();
    }
    source->GetHeaders().status = status;
    source->GetHeaders().mimeType.Assign(mimeType);
    return *source;
}

namespace {

ScriptedHtmlChecker::Script g_onFile;
ScriptedHtmlChecker::Script g_onBuffer;

class ScriptedChecker : public CValidator {
public:
    using CValidator::CValidator;
    std::string GetKind() const override { return "html"; }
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

ScriptedHtmlChecker::ScriptedHtmlChecker(Script onFile, Script onBuffer) {
    g_onFile = std::move(onFile);
    g_onBuffer = std::move(onBuffer);
    SetValidatorFactory("html", &MakeScripted);
}

ScriptedHtmlChecker::~ScriptedHtmlChecker() {
    SetValidatorFactory("html", nullptr);
    g_onFile = {};
    g_onBuffer = {};
}

std::string Shape(const xmlNode* node) {
    std::string shape;
    for (const xmlNode* child = node ? node->children : nullptr; child; child = child->next) {
        if (!shape.empty())
            shape += ' ';
        if (child->type == XML_TEXT_NODE) {
            shape += '"' + std::string(reinterpret_cast<const char*>(child->content)) + '"';
        } else if (child->type == XML_ELEMENT_NODE) {
            shape += reinterpret_cast<const char*>(child->name);
            const std::string inner = Shape(child);
            if (!inner.empty())
                shape += '[' + inner + ']';
        }
    }
    return shape;
}

std::string Tree(const CValidator& checker) {
    return Shape(reinterpret_cast<const xmlNode*>(checker.GetDocument().GetDocument()));
}

std::string Attr(const CValidator& checker, const std::string& xpath, const char* name) {
    const xmlNode* element = checker.GetDocument().SelectNode(nullptr, xpath);
    return element ? GetAttributeText(element, name) : std::string();
}
