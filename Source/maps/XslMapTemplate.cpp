/*
 * Reads the processing instructions of an XSL map stylesheet and runs the stylesheet over the XML
 * site map. GetXslExportFlags turns "zvxml-option" instructions into WriteXml flags. LoadXslParams
 * fills the caller's fixed array of parameter slots from "zvui-param" instructions, and a name
 * already in a slot keeps its value. Both transform functions pass those slots to the stylesheet
 * through XslMapOptions, so LoadXslParams must run first for the parameters to reach it.
 * Instructions whose pseudo-attributes do not parse are logged and skipped.
 */
#include "maps/XslMapTemplate.h"

#include "foundation/Log.h"
#include "foundation/XmlDoc.h"
#include "maps/XmlSiteMapWriter.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// The pseudo-attributes of a processing instruction, or nothing (logged).
std::optional<CXmlDoc> ReadInstruction(const xmlNode* node) {
    // A null result means the instruction's text did not read as pseudo-attributes; an instruction
    // without content is logged with empty text.
    std::optional<CXmlDoc> attributes = ParsePseudoAttributes(node);
    if (!attributes)
        g_theLog.Printf(LOG_PARSE, "XSL map: skipping the malformed instruction <?%s %s?>\n",
                        reinterpret_cast<const char*>(node->name),
                        node->content ? reinterpret_cast<const char*>(node->content) : "");
    return attributes;
}

std::string Attribute(const CXmlDoc& attributes, std::string_view name) {
    return GetAttributeText(attributes.GetRoot(), name);
}

// A number as atol reads it (not a number: 0), kept within int.
int ReadNumber(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Text that is not a number gives 0, and values beyond int's range stop at INT_MIN or INT_MAX,
    // so "99999999999" becomes INT_MAX.
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

bool IsNamed(const xmlNode* node, const char* name) {
    // Only processing instructions match, so an element or comment of the same name is never
    // taken.
    return node->type == XML_PI_NODE && node->name &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

} // namespace

int GetXslExportFlags(const CXmlDoc& stylesheet) {
    static constexpr struct {
        const char* value;
        int flag;
    } kOptions[] = {
        {"saveXmlLinks", kXmlLinks},       {"ExportLinks", kXmlLinks},
        {"saveXmlThumbs", kXmlThumbs},     {"saveXmlMimeType", kXmlMimeType},
        {"saveXmlAllPages", kXmlAllPages}, {"saveXmlMetaData", kXmlMetaData},
    };
    int flags = 0;
    // The "//" finds these instructions anywhere in the document, while LoadXslParams looks only
    // at top-level nodes.
    for (xmlNode* node :
         stylesheet.SelectNodes(nullptr, "//processing-instruction('zvxml-option')")) {
        const std::optional<CXmlDoc> attributes = ReadInstruction(node);
        if (!attributes)
            continue;
        const std::string value = Attribute(*attributes, "value");
        // Matching is exact and case-sensitive. "saveXmlLinks" and "ExportLinks" set the same
        // flag, and OR makes repeated options harmless.
        for (const auto& option : kOptions)
            if (value == option.value)
                flags |= option.flag;
    }
    return flags;
}

void LoadXslParams(const CXmlDoc& stylesheet, XmlMapParams& params) {
    const xmlDoc* doc = stylesheet.GetDocument();
    // Only the document's own children are walked, so instructions inside the root element are
    // ignored; a null document gives no parameters.
    for (const xmlNode* node = doc ? doc->children : nullptr; node; node = node->next) {
        if (!IsNamed(node, "zvui-param"))
            continue;
        const std::optional<CXmlDoc> attributes = ReadInstruction(node);
        if (!attributes)
            continue;
        const std::string name = Attribute(*attributes, "name");
        if (name.empty()) {
            g_theLog.Printf(LOG_PARSE, "XSL map: a zvui-param without a name is skipped\n");
            continue;
        }
        auto slot = std::find_if(params.begin(), params.end(),
                                 [&name](const CXmlMapParam& p) { return p.name == name; });
        const bool known = slot != params.end();
        if (!known) {
            slot = std::find_if(params.begin(), params.end(),
                                [](const CXmlMapParam& p) { return p.IsFree(); });
            // With every slot taken the first is overwritten, as stylesheets
            // written for the program expect.
            if (slot == params.end())
                slot = params.begin();
            // Overwriting slot 0 drops the parameter that was there, and the new name then takes
            // its defaultValue below.
            slot->name = name;
        }
        CXmlMapParam& param = *slot;
        param.label = Attribute(*attributes, "label");
        param.minLabel = Attribute(*attributes, "minLabel");
        param.maxLabel = Attribute(*attributes, "maxLabel");
        param.minValue = ReadNumber(Attribute(*attributes, "minValue"));
        param.maxValue = ReadNumber(Attribute(*attributes, "maxValue"));
        param.kind = Attribute(*attributes, "type") == "Checkbox" ? CXmlMapParam::kCheckbox
                                                                  : CXmlMapParam::kSlider;
        if (!known)
            param.value = ReadNumber(Attribute(*attributes, "defaultValue"));
        // The value is raised first and lowered last, so maxValue wins when the bounds cross: with
        // minValue 5 and maxValue 3, a value of 0 becomes 5, then 3.
        param.value = std::min(std::max(param.value, param.minValue), param.maxValue);
    }
}

namespace {

XslTransformOptions XslMapOptions(const std::string& stylesheetPath, const std::string& pagePath,
                                  const XmlMapParams& params, const std::string& mapMark) {
    XslTransformOptions options;
    options.strings.emplace_back("mapMark", mapMark);
    for (const CXmlMapParam& param : params)
        if (!param.IsFree())
            options.expressions.emplace_back(param.name, std::to_string(param.value));
    const auto folderOf = [](const std::string& path) {
        // A relative path is made absolute against the current working directory before its folder
        // is taken.
        return std::filesystem::absolute(path).parent_path().string();
    };
    options.readableFolders = {folderOf(stylesheetPath), folderOf(pagePath)};
    return options;
}

} // namespace

void TransformXslMap(CXmlDoc& stylesheet, const std::string& stylesheetPath, const CXmlDoc& xml,
                     const std::string& pagePath, const XmlMapParams& params,
                     const std::string& mapMark) {
    CXmlDoc::TransformToFile(pagePath, stylesheet, xml,
                             XslMapOptions(stylesheetPath, pagePath, params, mapMark));
}

std::string TransformXslMapToString(CXmlDoc& stylesheet, const std::string& stylesheetPath,
                                    const CXmlDoc& xml, const std::string& pagePath,
                                    const XmlMapParams& params, const std::string& mapMark) {
    // Here the page path only decides a readable folder; nothing is written to it.
    return CXmlDoc::TransformToString(stylesheet, xml,
                                      XslMapOptions(stylesheetPath, pagePath, params, mapMark));
}
