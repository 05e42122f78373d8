/*
 * Wraps a libxml2 document in CXmlDoc. It covers loading from a file or a text, XPath selection
 * and typed reads through the shared XPath cache, and in-place edits of texts and attributes. It
 * also runs XSLT transforms whose output goes to a string or, through a temporary file and a
 * rename, to a path. Each CXmlDoc owns its xmlDoc and creates one reusable XPath context on first
 * use; Evaluate points that context at the caller's node before each query. Expressions that need
 * XSLT functions fall back to XsltExpressionValue.
 */
#include "foundation/XmlDoc.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/Utf8.h"
#include "foundation/XPathCache.h"
#include "foundation/XmlParse.h"
#include "foundation/XslTransform.h"
#include "platform/SystemError.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <filesystem>
#include <libxml/xpathInternals.h>
#include <libxslt/xslt.h>
#include <mutex>
#include <unistd.h>
#include <utility>

namespace {

// The creation error's text is formatted into a buffer of this size.
constexpr std::size_t kCreateErrorSize = 256;

// The given code goes into the error. Its text is the formatted ERR_XML_CREATE message, or empty
// when formatting fails, cut at a UTF-8 boundary to at most 255 bytes so that it fits the buffer.
[[noreturn]] void ThrowCreateError(uint32_t code) {
    std::string text = FormatMessageText(ERR_XML_CREATE, {}).value_or(std::string());
    throw CMsgError(code, std::string(Utf8Prefix(text, kCreateErrorSize - 1)), ERR_HERE);
}

// Only the four XML white-space characters count, so Trim keeps any other Unicode space.
bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsXmlBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsXmlBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Leading blanks, a sign and the leading digits; saturates at the limits.
int64_t ParseInt64(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsXmlBlank(text[i]))
        ++i;
    // For example " -42abc" gives -42 and "+7" gives 7, while "" and "abc" give 0.
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    uint64_t value = 0;
    // A negative value may reach 2^63, one more than INT64_MAX, so that INT64_MIN can be produced.
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = unsigned(text[i] - '0');
        // Stops before value*10+digit would pass the limit: "99999999999999999999" saturates to
        // INT64_MAX, while for "-9223372036854775808" the last digit 8 passes the test with
        // equality and value becomes exactly 2^63.
        if (value > (limit - digit) / 10) {
            value = limit;
            break;
        }
        value = value * 10 + digit;
    }
    if (!negative)
        return int64_t(value);
    // Negating 2^63 as an int64_t would overflow, hence the special case.
    return value == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -int64_t(value);
}

std::string NodeText(const xmlNode* node) {
    // A null node and a namespace node both give an empty text.
    if (!node || node->type == XML_NAMESPACE_DECL)
        return {};
    // For an element this is the text of all its descendants joined together; the library's copy
    // is freed once it has been converted.
    xmlChar* content = xmlNodeGetContent(node);
    if (!content)
        return {};
    std::string text(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

// The attribute of element whose qualified name is name.
xmlAttr* FindAttribute(const xmlNode* element, std::string_view name) {
    if (!element || element->type != XML_ELEMENT_NODE)
        return nullptr;
    for (xmlAttr* attr = element->properties; attr; attr = attr->next) {
        std::string_view local(reinterpret_cast<const char*>(attr->name));
        // A prefixed attribute matches only "prefix:local", such as "xml:lang" for lang in the xml
        // namespace; an unprefixed attribute matches its bare name.
        if (attr->ns && attr->ns->prefix) {
            std::string_view prefix(reinterpret_cast<const char*>(attr->ns->prefix));
            if (name.size() == prefix.size() + 1 + local.size() &&
                name.substr(0, prefix.size()) == prefix && name[prefix.size()] == ':' &&
                name.substr(prefix.size() + 1) == local)
                return attr;
        } else if (name == local) {
            return attr;
        }
    }
    return nullptr;
}

void SetAttributeValue(xmlAttr* attr, std::string_view text) {
    // Sets the value through the attribute's own element and namespace, so a prefixed attribute
    // keeps its namespace.
    xmlSetNsProp(attr->parent, attr->ns, attr->name, BAD_CAST std::string(text).c_str());
}

// Replaces what a node holds by text, taken literally.
void SetNodeText(xmlNode* node, std::string_view text) {
    // A text over INT_MAX bytes leaves the node unchanged, because libxml2 takes lengths as int.
    if (text.size() > INT_MAX)
        return;
    const int size = static_cast<int>(text.size());
    switch (node->type) {
    case XML_ELEMENT_NODE:
        // Clearing first drops the element's children; adding by length then stores the text
        // literally as text content.
        xmlNodeSetContent(node, nullptr);
        xmlNodeAddContentLen(node, BAD_CAST text.data(), size);
        break;
    case XML_ATTRIBUTE_NODE: SetAttributeValue(reinterpret_cast<xmlAttr*>(node), text); break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: xmlNodeSetContentLen(node, BAD_CAST text.data(), size); break;
    // Other node types, such as documents, are left unchanged.
    default: break;
    }
}

// The xml:space an element sets for its content, given its parent's.
bool PreservesSpace(const xmlNode* element, bool inherited) {
    xmlChar* space = xmlGetNsProp(element, BAD_CAST "space", XML_XML_NAMESPACE);
    if (!space)
        return inherited;
    // Any value other than "preserve" or "default" keeps the inherited setting.
    const bool preserve = xmlStrEqual(space, BAD_CAST "preserve")  ? true
                          : xmlStrEqual(space, BAD_CAST "default") ? false
                                                                   : inherited;
    xmlFree(space);
    return preserve;
}

// Drops the text nodes made only of blanks outside xml:space="preserve".
// Iterative, so that no document can exhaust the stack.
void RemoveBlankText(xmlDoc* doc) {
    // The bottom entry stands for the document, which does not preserve white space.
    std::vector<bool> preserve{false}; // one entry per open element, and the document's
    xmlNode* node = doc->children;
    while (node) {
        // Only elements with children open a level; their xml:space decides for everything inside
        // them.
        if (node->type == XML_ELEMENT_NODE && node->children) {
            preserve.push_back(PreservesSpace(node, preserve.back()));
            node = node->children;
            continue;
        }
        // The blank node is only noted here and is freed after the walk has moved past it, because
        // its next and parent links are needed to advance.
        xmlNode* blank = node->type == XML_TEXT_NODE && !preserve.back() && xmlIsBlankNode(node)
                             ? node
                             : nullptr;
        // Climbs while the current node is the last of its siblings, popping one level for each
        // element it leaves; reaching the document node ends the walk.
        while (node && !node->next) {
            node = node->parent;
            if (!node || node->type != XML_ELEMENT_NODE) {
                node = nullptr;
                break;
            }
            preserve.pop_back();
        }
        if (node)
            node = node->next;
        if (blank) {
            xmlUnlinkNode(blank);
            xmlFreeNode(blank);
        }
    }
}

// Writes bytes under a fresh name in path's folder and returns that name;
// nothing, with error set to the errno value, when it fails.
std::optional<std::string> WriteTemporaryBeside(const std::string& path, const std::string& bytes,
                                                int& error) {
    // The process id and a shared counter keep names apart across processes and threads; O_EXCL
    // catches any clash, which is retried up to 100 times.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // For example "out.xml.~1234-0.tmp" beside "out.xml", so that the later rename stays
        // within one folder.
        const std::string temp =
            path + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = errno;
            if (error == EEXIST)
                continue;
            return std::nullopt;
        }
        error = 0;
        std::size_t written = 0;
        // Loops over short writes and retries writes interrupted by signals.
        while (error == 0 && written < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            else if (n < 0 && errno != EINTR)
                error = errno;
        }
        // Flushes the data to disk before the rename makes it visible under the final name.
        if (error == 0 && ::fsync(fd) != 0)
            error = errno;
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error == 0)
            return temp;
        ::unlink(temp.c_str());
        // On any failure the partial file is removed, and error keeps the first errno seen.
        return std::nullopt;
    }
    // After 100 clashes error is left at EEXIST.
    return std::nullopt;
}

// The output of a transform. When it fails and the stylesheet names an
// output encoding, that becomes UTF-8 and the transform runs once more:
// the encoding may be one we cannot write.
std::string TransformToBytes(CXmlDoc& stylesheet, const CXmlDoc& source,
                             const XslTransformOptions& options) {
    std::optional<std::string> output =
        TryTransform(stylesheet.GetDocument(), source.GetDocument(), options);
    if (!output) {
        xmlNode* root = stylesheet.GetRoot();
        // Looks for xsl:output only among the children of an xsl:stylesheet root; with any other
        // root there is no retry.
        xmlNode* out = root && root->ns && xmlStrEqual(root->ns->href, BAD_CAST kXslNamespace) &&
                               xmlStrEqual(root->name, BAD_CAST "stylesheet")
                           ? root->children
                           : nullptr;
        while (out && !(out->type == XML_ELEMENT_NODE && out->ns &&
                        xmlStrEqual(out->ns->href, BAD_CAST kXslNamespace) &&
                        xmlStrEqual(out->name, BAD_CAST "output")))
            out = out->next;
        // The retry happens only when xsl:output has an encoding attribute, and the change stays
        // in the stylesheet, which is why the stylesheet is taken as non-const.
        if (xmlAttr* encoding = FindAttribute(out, "encoding")) {
            SetAttributeValue(encoding, "UTF-8");
            output = TryTransform(stylesheet.GetDocument(), source.GetDocument(), options);
        }
    }
    // Either failure ends in a CXslTransformError with the generic failure code.
    if (!output)
        throw CXslTransformError(sys::kEFail, ERR_HERE);
    return std::move(*output);
}

} // namespace

// call_once runs the parser and XSLT set-up only once, even when first calls come at the same
// time; the library versions go to the start-up log.
void InitXmlLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        InitXmlParser();
        InitXslt();
        g_theLog.Printf(LOG_STARTUP,
                        "XML service: libxml2 %s, libxslt %s (MsXmlVersion not used)\n",
                        xmlParserVersion, xsltEngineVersion);
    });
}

// One reusable XPath context per CXmlDoc, with a one-entry namespace table that binds "xsl" to the
// XSLT namespace; Evaluate attaches the table only when asked to.
struct CXmlDoc::XPathContext {
    // The context is made without a document, and Evaluate sets doc and node before every query;
    // if creation fails, xpath stays null and Context returns null.
    XPathContext() : xpath(xmlXPathNewContext(nullptr)) {
        xsl.type = XML_NAMESPACE_DECL;
        xsl.href = BAD_CAST kXslNamespace;
        xsl.prefix = BAD_CAST "xsl";
        namespaces[0] = &xsl;
        if (xpath) {
            // Failures are read from lastError, not printed.
            xpath->error = [](void*, xmlError*) {};
            // Turns on libxml2's per-context object cache with its default limits, so repeated
            // evaluations reuse XPath objects.
            xmlXPathContextSetCache(xpath, 1, -1, 0);
        }
    }
    ~XPathContext() { xmlXPathFreeContext(xpath); }
    XPathContext(const XPathContext&) = delete;
    XPathContext& operator=(const XPathContext&) = delete;

    xmlXPathContext* xpath;
    xmlNs xsl{};
    xmlNs* namespaces[1];
};

// The document stays null until Create, Load or LoadXml; GetRoot and Evaluate then return nothing.
CXmlDoc::CXmlDoc(bool preserveWhiteSpace) : m_preserveWhiteSpace(preserveWhiteSpace) {}

CXmlDoc::~CXmlDoc() {
    delete m_context;
    xmlFreeDoc(m_doc);
}

// Moves both the document and the context, leaving the source with neither, so its destructor
// frees nothing.
CXmlDoc::CXmlDoc(CXmlDoc&& other) noexcept
    : m_doc(std::exchange(other.m_doc, nullptr)), m_preserveWhiteSpace(other.m_preserveWhiteSpace),
      m_xslNamespace(other.m_xslNamespace), m_context(std::exchange(other.m_context, nullptr)) {}

// Frees this object's document and context before taking over the other's; assigning an object to
// itself changes nothing.
CXmlDoc& CXmlDoc::operator=(CXmlDoc&& other) noexcept {
    if (this != &other) {
        delete m_context;
        xmlFreeDoc(m_doc);
        m_doc = std::exchange(other.m_doc, nullptr);
        m_preserveWhiteSpace = other.m_preserveWhiteSpace;
        m_xslNamespace = other.m_xslNamespace;
        m_context = std::exchange(other.m_context, nullptr);
    }
    return *this;
}

// Takes ownership of doc and frees the current one; m_context is kept, because Evaluate rebinds it
// to the document on every query.
void CXmlDoc::Adopt(xmlDoc* doc) {
    xmlFreeDoc(m_doc);
    m_doc = doc;
}

void CXmlDoc::Create() {
    // Every document starts here, so the loader and security rules hold
    // even where start-up has not prepared the library (cheap once done).
    InitXmlLibrary();
    // Replaces any earlier document with an empty one, so a load that fails afterwards leaves this
    // empty document rather than the old one.
    xmlDoc* doc = xmlNewDoc(BAD_CAST "1.0");
    if (!doc)
        ThrowCreateError(sys::kEOutOfMemory);
    Adopt(doc);
}

void CXmlDoc::Load(const std::string& path) {
    Create();
    uint32_t code = 0;
    std::optional<std::string> bytes = ReadWholeFile(path, code);
    // When the read gives no bytes and a zero code, the failure is reported as invalid data.
    if (!bytes)
        throw CReadError(code ? code : sys::kInvalidData, path, ERR_HERE);
    XmlParseError error;
    xmlDoc* doc = ParseXml(*bytes, path, error);
    // A parse error carries kXmlParseErrorBase plus libxml2's code, with a description built from
    // the bytes and the path.
    if (!doc)
        throw CMsgError(kXmlParseErrorBase + uint32_t(error.code),
                        DescribeParseError(error, *bytes, path), ERR_HERE);
    // Blank text is stripped from the parsed tree before this object takes it over.
    if (!m_preserveWhiteSpace)
        RemoveBlankText(doc);
    Adopt(doc);
}

void CXmlDoc::LoadXml(std::string_view text) {
    Create();
    XmlParseError error;
    xmlDoc* doc = ParseXml(text, {}, error);
    // Unlike Load, the parse details go only to the log, and the thrown error is a plain
    // invalid-data CError; the empty document from Create stays.
    if (!doc) {
        g_theLog.Printf(LOG_ERROR, "CXmlMap::LoadXML() failed err=%d\n", int(sys::kInvalidData));
        g_theLog.Printf(LOG_ERROR, "%s", DescribeParseError(error, text, {}).c_str());
        throw CError(sys::kInvalidData, ERR_HERE);
    }
    if (!m_preserveWhiteSpace)
        RemoveBlankText(doc);
    Adopt(doc);
}

xmlNode* CXmlDoc::GetRoot() const { return m_doc ? xmlDocGetRootElement(m_doc) : nullptr; }

CXmlDoc::XPathContext* CXmlDoc::Context() const {
    // Created on first use even from const methods; one context per object is reused by every
    // query on it.
    if (!m_context)
        m_context = new XPathContext;
    // A context whose creation failed is not retried, so every later call returns null as well.
    return m_context->xpath ? m_context : nullptr;
}

XPathResult CXmlDoc::Evaluate(xmlNode* node, std::string_view expr, bool xslNamespace) const {
    XPathContext* context = m_doc ? Context() : nullptr;
    if (!context)
        return {};
    xmlXPathContext* xpath = context->xpath;
    // "/" and id() look at the context's document.
    xpath->doc = node && node->doc ? node->doc : m_doc;
    // Without a node the document itself is the context node, so relative paths start at the top.
    xpath->node = node ? node : reinterpret_cast<xmlNode*>(m_doc);
    // The xsl table is attached only when asked for, and nsNr then also chooses the cache for
    // namespaced contexts in EvaluateXPath.
    xpath->namespaces = xslNamespace ? context->namespaces : nullptr;
    xpath->nsNr = xslNamespace ? 1 : 0;
    XPathResult result = EvaluateXPath(xpath, expr);
    xpath->node = nullptr;
    return result;
}

std::vector<xmlNode*> CXmlDoc::SelectNodes(xmlNode* node, std::string_view xpath) const {
    std::vector<xmlNode*> nodes;
    XPathResult result = Evaluate(node, xpath, m_xslNamespace);
    // Any result other than a node set, such as a number from count(), gives an empty vector.
    if (!result.object || result.object->type != XPATH_NODESET || !result.object->nodesetval)
        return nodes;
    const xmlNodeSet* set = result.object->nodesetval;
    nodes.reserve(static_cast<std::size_t>(set->nodeNr));
    for (int i = 0; i < set->nodeNr; ++i) {
        // Namespace nodes are copies that die with the result.
        if (set->nodeTab[i]->type != XML_NAMESPACE_DECL)
            nodes.push_back(set->nodeTab[i]);
    }
    return nodes;
}

// Returns the first non-namespace node in the order the node set holds, or null.
xmlNode* CXmlDoc::SelectNode(xmlNode* node, std::string_view xpath) const {
    XPathResult result = Evaluate(node, xpath, m_xslNamespace);
    if (!result.object || result.object->type != XPATH_NODESET || !result.object->nodesetval)
        return nullptr;
    const xmlNodeSet* set = result.object->nodesetval;
    for (int i = 0; i < set->nodeNr; ++i) {
        if (set->nodeTab[i]->type != XML_NAMESPACE_DECL)
            return set->nodeTab[i];
    }
    return nullptr;
}

std::string CXmlDoc::GetText(std::string_view xpath, xmlNode* node) const {
    std::string text = NodeText(SelectNode(node, xpath));
    // When white space is not preserved, the text also loses its leading and trailing XML blanks.
    return m_preserveWhiteSpace ? text : std::string(Trim(text));
}

// A missing node gives 0; a text such as "12 KB" gives 12.
int64_t CXmlDoc::GetInt64(xmlNode* node, std::string_view xpath) const {
    return ParseInt64(NodeText(SelectNode(node, xpath)));
}

// Evaluates against the root element.
std::string CXmlDoc::XPathValue(std::string_view expr) const { return XPathValue(GetRoot(), expr); }

std::string CXmlDoc::XPathValue(xmlNode* context, std::string_view expr) const {
    // As xsl:value-of in a template that matches the document element: an
    // empty document gives nothing, and "xsl" is the stylesheet's prefix.
    if (!context)
        context = GetRoot();
    if (!context)
        return {};
    // Always evaluates with the xsl prefix bound.
    XPathResult result = Evaluate(context, expr, true);
    // An expression that calls XSLT-only functions is run by the XSLT engine instead, on the same
    // document and context node.
    if (result.needsXslt)
        return XsltExpressionValue(m_doc, context, expr);
    if (!result.object)
        return {};
    // Casts any result type to its XPath string value; for example, a node set gives the text of
    // its first node.
    xmlChar* value = xmlXPathCastToString(result.object.get());
    if (!value)
        return {};
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

// For example, a count(//item) of 3 gives "3" and so 3, while a non-numeric value gives 0.
int64_t CXmlDoc::XPathInt64(std::string_view expr) const { return ParseInt64(XPathValue(expr)); }

int64_t CXmlDoc::XPathInt64(xmlNode* context, std::string_view expr) const {
    return ParseInt64(XPathValue(context, expr));
}

void CXmlDoc::SetText(xmlNode* node, std::string_view xpath, std::string_view text) {
    // When nothing matches, the document is left unchanged.
    if (xmlNode* selected = SelectNode(node, xpath))
        SetNodeText(selected, text);
}

void CXmlDoc::SetAttribute(xmlNode* node, std::string_view xpath, std::string_view name,
                           std::string_view text) {
    // Changes only an attribute that the selected element already has; no attribute is added.
    if (xmlAttr* attr = FindAttribute(SelectNode(node, xpath), name))
        SetAttributeValue(attr, text);
}

void CXmlDoc::SetSelectAttribute(xmlNode* node, std::string_view xpath, int64_t number) {
    SetAttribute(node, xpath, "select", std::to_string(number));
}

void CXmlDoc::SetMaxPageWeight(int64_t weight) {
    // Writes weight as the text of the max element of the ErrPageWeight rule; if that path is
    // absent, nothing changes.
    SetText(nullptr, "/prefs/rules/rule[ @ruleid='ErrPageWeight' ]/max", std::to_string(weight));
}

void CXmlDoc::TransformToFile(const std::string& path, CXmlDoc& stylesheet, const CXmlDoc& source,
                              const XslTransformOptions& options) {
    const std::string output = TransformToBytes(stylesheet, source, options);
    int writeError = 0;
    // The output goes to a temporary file beside path, which then replaces path by rename, so path
    // holds either the old file or the complete new one.
    std::optional<std::string> temp = WriteTemporaryBeside(path, output, writeError);
    if (!temp)
        throw CWriteError(sys::Win32CodeFromErrno(writeError), path, ERR_HERE);
    std::error_code error;
    std::filesystem::rename(*temp, path, error);
    // A failed rename removes the temporary file and leaves any old file at path as it was.
    if (error) {
        ::unlink(temp->c_str());
        throw CWriteError(sys::Win32CodeFromErrno(error.value()), path, ERR_HERE);
    }
}

std::string CXmlDoc::TransformToString(CXmlDoc& stylesheet, const CXmlDoc& source,
                                       const XslTransformOptions& options) {
    // The same transform, including the UTF-8 retry, with its bytes returned.
    return TransformToBytes(stylesheet, source, options);
}

// Empty when element is null, is not an element or lacks the attribute; for an attribute, NodeText
// gives its value.
std::string GetAttributeText(const xmlNode* element, std::string_view name) {
    return NodeText(reinterpret_cast<const xmlNode*>(FindAttribute(element, name)));
}

std::optional<CXmlDoc> ParsePseudoAttributes(const xmlNode* node) {
    if (!node)
        return std::nullopt;
    // Wraps the node's text in "<node .../>", so that a text such as href="a.xsl" type="text/xsl"
    // parses as that element's attributes; a text that is not attribute syntax gives nothing.
    const std::string text = "<node " + NodeText(node) + "/>";
    XmlParseError error;
    xmlDoc* doc = ParseXml(text, {}, error);
    if (!doc)
        return std::nullopt;
    // Adopt takes the parsed document directly, without going through Create and without
    // blank-text removal.
    CXmlDoc pseudo;
    pseudo.Adopt(doc);
    return pseudo;
}
