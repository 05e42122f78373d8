#include "foundation/XslTransform.h"

#include "foundation/Log.h"
#include "foundation/XmlParse.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <libxml/encoding.h>
#include <libxml/uri.h>
#include <libxml/xpathInternals.h>
#include <libxslt/documents.h>
#include <libxslt/extensions.h>
#include <libxslt/extra.h>
#include <libxslt/imports.h>
#include <libxslt/security.h>
#include <libxslt/templates.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <memory>

namespace {

// Stylesheets written for the vendor engine build node sets from result
// trees with this namespace's node-set function.
constexpr char kVendorXsltNamespace[] = "urn:schemas-microsoft-com:xslt";

struct StylesheetFree {
    void operator()(xsltStylesheet* style) const { xsltFreeStylesheet(style); }
};
struct TransformContextFree {
    void operator()(xsltTransformContext* context) const { xsltFreeTransformContext(context); }
};
struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct XmlCharFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using StylesheetPtr = std::unique_ptr<xsltStylesheet, StylesheetFree>;
using TransformContextPtr = std::unique_ptr<xsltTransformContext, TransformContextFree>;
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;
using XmlCharPtr = std::unique_ptr<xmlChar, XmlCharFree>;

// Compiles a copy: libxslt takes the document it compiles, and the
// caller's stylesheet document must stay usable (and editable).
StylesheetPtr Compile(xmlDoc* stylesheet) {
    DocPtr copy(xmlCopyDoc(stylesheet, 1));
    if (!copy)
        return nullptr;
    StylesheetPtr style(xsltParseStylesheetDoc(copy.get()));
    if (style)
        copy.release(); // now the stylesheet's
    return style;
}

TransformContextPtr NewTransformContext(xsltStylesheet* style, xmlDoc* source) {
    TransformContextPtr context(xsltNewTransformContext(style, source));
    if (context) {
        xsltSetCtxtParseOptions(context.get(), kXmlParseOptions);
        xsltSetTransformErrorFunc(context.get(), nullptr, LogXmlMessage);
    }
    return context;
}

// The output encoding must be one we can write; libxslt would silently
// write UTF-8 under the declared name.
bool CanWriteEncoding(xsltStylesheet* style) {
    const xmlChar* encoding = nullptr;
    XSLT_GET_IMPORT_PTR(encoding, style, encoding)
    if (!encoding)
        return true;
    xmlCharEncodingHandler* handler =
        xmlFindCharEncodingHandler(reinterpret_cast<const char*>(encoding));
    if (!handler) {
        g_theLog.Printf(LOG_PARSE, "XSL output encoding %s is not supported\n",
                        reinterpret_cast<const char*>(encoding));
        return false;
    }
    xmlCharEncCloseFunc(handler);
    return true;
}

// The local file a stylesheet's reference names, or nothing for a
// reference to the network.
std::optional<std::string> LocalPathOf(const char* uri) {
    std::string_view text(uri);
    for (std::string_view prefix : {"file://localhost/", "file:///", "file:/"}) {
        if (text.substr(0, prefix.size()) == prefix) {
            text.remove_prefix(prefix.size() - 1);
            break;
        }
    }
    const std::size_t colon = text.find(':');
    if (colon != std::string_view::npos && text.find('/') > colon)
        return std::nullopt; // another scheme
    std::string path(text);
    // Names that reach us as URI references have their blanks escaped.
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        XmlCharPtr unescaped(
            reinterpret_cast<xmlChar*>(xmlURIUnescapeString(path.c_str(), 0, nullptr)));
        if (unescaped)
            path = reinterpret_cast<const char*>(unescaped.get());
    }
    return path;
}

// Stylesheets that a stylesheet imports and documents it reads through
// document() are read like every other document of the service.
xmlDoc* LoadForStylesheet(const xmlChar* uri, xmlDict* dict, int /*options*/, void* /*context*/,
                          xsltLoadType /*type*/) {
    const char* name = reinterpret_cast<const char*>(uri);
    std::optional<std::string> path = LocalPathOf(name);
    if (!path) {
        g_theLog.Printf(LOG_PARSE, "XSL: %s is not a local file\n", name);
        return nullptr;
    }
    uint32_t code = 0;
    std::optional<std::string> bytes = ReadWholeFile(*path, code);
    if (!bytes) {
        g_theLog.Printf(LOG_PARSE, "XSL: cannot read %s (%u)\n", path->c_str(), code);
        return nullptr;
    }
    XmlParseError error;
    // libxslt compares names by their dictionary entries, so the document
    // shares the stylesheet's dictionary.
    xmlDoc* doc = ParseXml(*bytes, name, error, dict);
    if (!doc)
        g_theLog.Printf(LOG_PARSE, "%s", DescribeParseError(error, *bytes, *path).c_str());
    return doc;
}

// Stylesheets never write or reach the network, whatever else a
// transform allows.
void ForbidWritingAndNetwork(xsltSecurityPrefs* prefs) {
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
}

// Whether path lies inside folder, after resolving both.
bool IsInsideFolder(const std::string& path, const std::string& folder) {
    std::error_code error;
    const std::filesystem::path file = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    const std::filesystem::path base = std::filesystem::weakly_canonical(folder, error);
    if (error)
        return false;
    const auto [baseEnd, fileAt] =
        std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    return baseEnd == base.end() || (std::next(baseEnd) == base.end() && baseEnd->empty());
}

// document() of a transform whose options limit the folders it reads.
int CheckReadableFile(xsltSecurityPrefs*, xsltTransformContext* context, const char* value) {
    const auto* options =
        context ? static_cast<const XslTransformOptions*>(context->_private) : nullptr;
    if (!options || !options->readableFolders)
        return 1;
    const std::optional<std::string> path = value ? LocalPathOf(value) : std::nullopt;
    if (path)
        for (const std::string& folder : *options->readableFolders)
            if (IsInsideFolder(*path, folder))
                return 1;
    g_theLog.Printf(LOG_PARSE, "XSL: reading %s is not allowed\n", value ? value : "");
    return 0;
}

struct SecurityPrefsFree {
    void operator()(xsltSecurityPrefs* prefs) const { xsltFreeSecurityPrefs(prefs); }
};
using SecurityPrefsPtr = std::unique_ptr<xsltSecurityPrefs, SecurityPrefsFree>;

// A string as an XPath literal; one holding both quote characters is
// joined with concat() from pieces that each hold one kind.
std::string QuoteXPathString(const std::string& text) {
    if (text.find('\'') == std::string::npos)
        return "'" + text + "'";
    if (text.find('"') == std::string::npos)
        return '"' + text + '"';
    std::string expr = "concat(''";
    std::size_t start = 0;
    for (std::size_t quote; (quote = text.find('\'', start)) != std::string::npos;
         start = quote + 1)
        expr += ",'" + text.substr(start, quote - start) + "',\"'\"";
    return expr + ",'" + text.substr(start) + "')";
}

} // namespace

void InitXslt() {
    xsltInit();
    xsltSetGenericErrorFunc(nullptr, LogXmlMessage);
    xsltSetLoaderFunc(LoadForStylesheet);

    // Stylesheets may read files (document()), but never write files, make
    // folders or use the network. Lives as long as the process.
    xsltSecurityPrefs* prefs = xsltNewSecurityPrefs();
    ForbidWritingAndNetwork(prefs);
    xsltSetDefaultSecurityPrefs(prefs);

    xsltRegisterExtModuleFunction(BAD_CAST "node-set", BAD_CAST kVendorXsltNamespace,
                                  xsltFunctionNodeSet);
}

std::optional<std::string> TryTransform(xmlDoc* stylesheet, xmlDoc* source,
                                        const XslTransformOptions& options) {
    if (!stylesheet || !source)
        return std::nullopt;
    StylesheetPtr style = Compile(stylesheet);
    if (!style || !CanWriteEncoding(style.get()))
        return std::nullopt;
    TransformContextPtr context = NewTransformContext(style.get(), source);
    if (!context)
        return std::nullopt;
    SecurityPrefsPtr security;
    if (options.readableFolders) {
        security.reset(xsltNewSecurityPrefs());
        if (!security)
            return std::nullopt;
        ForbidWritingAndNetwork(security.get());
        xsltSetSecurityPrefs(security.get(), XSLT_SECPREF_READ_FILE, CheckReadableFile);
        xsltSetCtxtSecurityPrefs(security.get(), context.get());
        context->_private = const_cast<XslTransformOptions*>(&options);
    }
    // Parameters as libxslt takes them: name, expression, ..., null.
    std::vector<std::string> texts;
    for (const auto& [name, value] : options.strings)
        texts.insert(texts.end(), {name, QuoteXPathString(value)});
    for (const auto& [name, value] : options.expressions)
        texts.insert(texts.end(), {name, value});
    std::vector<const char*> params;
    for (const std::string& text : texts)
        params.push_back(text.c_str());
    params.push_back(nullptr);
    DocPtr result(xsltApplyStylesheetUser(style.get(), source, params.data(), nullptr, nullptr,
                                          context.get()));
    if (!result || context->state != XSLT_STATE_OK)
        return std::nullopt;
    xmlChar* bytes = nullptr;
    int size = 0;
    if (xsltSaveResultToString(&bytes, &size, result.get(), style.get()) != 0)
        return std::nullopt;
    XmlCharPtr owned(bytes);
    if (!bytes || size <= 0)
        return std::string();
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

std::string XsltExpressionValue(xmlDoc* doc, xmlNode* context, std::string_view expr) {
    static constexpr char kEmptyStylesheet[] =
        "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'/>";
    if (!doc || !context)
        return {};
    DocPtr sheet(xmlReadMemory(kEmptyStylesheet, sizeof kEmptyStylesheet - 1, nullptr, nullptr,
                               kXmlParseOptions));
    if (!sheet)
        return {};
    StylesheetPtr style(xsltParseStylesheetDoc(sheet.get()));
    if (!style)
        return {};
    sheet.release(); // now the stylesheet's
    TransformContextPtr transform = NewTransformContext(style.get(), doc);
    if (!transform)
        return {};
    // As inside a template: the node is current, the stylesheet's element
    // the instruction (whose namespaces the expression sees).
    transform->node = context;
    transform->inst = xmlDocGetRootElement(style->doc);
    xmlXPathCompExpr* comp = xsltXPathCompile(style.get(), BAD_CAST std::string(expr).c_str());
    if (!comp)
        return {};
    xmlNs xsl{};
    xsl.type = XML_NAMESPACE_DECL;
    xsl.href = BAD_CAST kXslNamespace;
    xsl.prefix = BAD_CAST "xsl";
    xmlNs* namespaces[] = {&xsl};
    XmlCharPtr value(xsltEvalXPathStringNs(transform.get(), comp, 1, namespaces));
    xmlXPathFreeCompExpr(comp);
    if (!value || transform->state != XSLT_STATE_OK)
        return {};
    return reinterpret_cast<const char*>(value.get());
}
