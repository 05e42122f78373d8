#pragma once
// The XML document service: every XML load, XPath query and XSLT transform
// of the program goes through CXmlDoc. Texts (documents, expressions,
// values) are UTF-8. Nodes are libxml2 nodes owned by their document; build
// and edit trees with libxml2's tree functions on GetDocument().
//
// Loading never touches the network, never loads an external DTD or
// external entity; internal entities are expanded within libxml2's limits.
// A CXmlDoc belongs to one thread at a time.
#include "foundation/XslTransform.h"

#include <cstdint>
#include <libxml/tree.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct XPathResult;

// Prepares libxml2 and libxslt for the program: parser state, the loaders
// that keep external entities and the network out, the stylesheet security
// rules and the vendor node-set function. Call once before threads use XML
// (the global objects do; tests call it in their set-up); later calls do
// nothing. Create calls it as well.
void InitXmlLibrary();

// Parse errors carry this base plus libxml2's error number, so that they
// never collide with the system codes of the message texts.
constexpr uint32_t kXmlParseErrorBase = 0xC00CE000;

class CXmlDoc {
public:
    // Without preserve-white-space, text nodes made only of blanks are
    // dropped on load (except inside xml:space="preserve") and GetText
    // trims the texts it returns.
    explicit CXmlDoc(bool preserveWhiteSpace = false);
    ~CXmlDoc();
    CXmlDoc(CXmlDoc&& other) noexcept;
    CXmlDoc& operator=(CXmlDoc&& other) noexcept;
    CXmlDoc(const CXmlDoc&) = delete;
    CXmlDoc& operator=(const CXmlDoc&) = delete;

    bool GetPreserveWhiteSpace() const { return m_preserveWhiteSpace; }
    // Applies to later loads and reads.
    void SetPreserveWhiteSpace(bool preserve) { m_preserveWhiteSpace = preserve; }

    // Replaces the document with a new empty one. Throws CMsgError
    // (ERR_XML_CREATE) when it cannot be made.
    void Create();

    // Create, then parse the file. A malformed document: CMsgError with
    // "reason\nfaulty line\npath line N\n" and kXmlParseErrorBase + the
    // parser's code. A file that cannot be read: CReadError with its code
    // (13 when there is none). After a failure the document is empty.
    void Load(const std::string& path);

    // Create, then parse the text. A malformed text logs the parser's
    // description and throws CError(13). After a failure the document is
    // empty.
    void LoadXml(std::string_view text);

    xmlDoc* GetDocument() const { return m_doc; }
    // The document element, or null.
    xmlNode* GetRoot() const;

    // After this, "xsl" in the expressions of this document's selections
    // denotes the XSLT 1.0 namespace.
    void SetXslNamespace() { m_xslNamespace = true; }
    bool IsXslNamespaceSet() const { return m_xslNamespace; }

    // Selections evaluate the expression with node as context (the
    // document when node is null). An expression that does not compile or
    // does not give nodes selects nothing.
    xmlNode* SelectNode(xmlNode* node, std::string_view xpath) const;
    std::vector<xmlNode*> SelectNodes(xmlNode* node, std::string_view xpath) const;

    // The text of the selected node ("" when nothing is selected).
    std::string GetText(std::string_view xpath, xmlNode* node = nullptr) const;
    // The selected node's text read as a decimal integer: leading blanks,
    // a sign and the leading digits, saturating; 0 when there are none.
    int64_t GetInt64(xmlNode* node, std::string_view xpath) const;

    // The string value of an expression, as xsl:value-of gives it, with the
    // document element as context; "" when it fails. Expressions that need
    // XSLT functions (current(), key(), document(), ...) work too.
    std::string XPathValue(std::string_view expr) const;
    // The same with the given node as context.
    std::string XPathValue(xmlNode* context, std::string_view expr) const;
    // XPathValue read as GetInt64 reads a text.
    int64_t XPathInt64(std::string_view expr) const;
    int64_t XPathInt64(xmlNode* context, std::string_view expr) const;

    // The set operations do nothing when nothing is selected.
    // Replaces the selected element's content with the text (or sets the
    // value of a selected attribute).
    void SetText(xmlNode* node, std::string_view xpath, std::string_view text);
    // Sets an attribute the selected element already has; never adds one.
    void SetAttribute(xmlNode* node, std::string_view xpath, std::string_view name,
                      std::string_view text);
    // Sets the existing "select" attribute of the selected element.
    void SetSelectAttribute(xmlNode* node, std::string_view xpath, int64_t number);
    // In a rule-preferences document: the maximum of the page-weight rule.
    void SetMaxPageWeight(int64_t weight);

    // Transforms source with stylesheet into the file at path. The output
    // is written beside it under a temporary name and renamed over it only
    // when complete, so a failure keeps an earlier file. When the transform
    // fails and the stylesheet's xsl:output has an encoding attribute, that
    // becomes "UTF-8" (in stylesheet) and the transform runs once more.
    // Failures: CXslTransformError; the file: CWriteError. options gives
    // the stylesheet's parameters and the files it may read.
    static void TransformToFile(const std::string& path, CXmlDoc& stylesheet, const CXmlDoc& source,
                                const XslTransformOptions& options = {});
    // The same into memory: the output's bytes.
    static std::string TransformToString(CXmlDoc& stylesheet, const CXmlDoc& source,
                                         const XslTransformOptions& options = {});

private:
    friend std::optional<CXmlDoc> ParsePseudoAttributes(const xmlNode* node);
    struct XPathContext;
    // Null when it cannot be made.
    XPathContext* Context() const;
    XPathResult Evaluate(xmlNode* node, std::string_view expr, bool xslNamespace) const;
    void Adopt(xmlDoc* doc);

    xmlDoc* m_doc = nullptr;
    bool m_preserveWhiteSpace;
    bool m_xslNamespace = false;
    // Made on first use; reused by every selection on this document.
    mutable XPathContext* m_context = nullptr;
};

// The value of an attribute ("prefix:name" for one in a namespace); ""
// when the element does not have it.
std::string GetAttributeText(const xmlNode* element, std::string_view name);

// The pseudo-attributes of a node's value (a processing instruction such
// as xml-stylesheet): a document whose root element "node" carries them,
// or nothing when the value does not read as attributes.
std::optional<CXmlDoc> ParsePseudoAttributes(const xmlNode* node);
