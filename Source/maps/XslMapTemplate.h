#pragma once
// The conventions of XSL map stylesheets: processing instructions that ask
// for parts of the XML site map ("zvxml-option") and declare the user
// parameters ("zvui-param", before the root element), read here.
#include "maps/XmlMapParam.h"

#include <array>
#include <string>

class CXmlDoc;

inline constexpr std::size_t kXmlMapParamCount = 10;
using XmlMapParams = std::array<CXmlMapParam, kXmlMapParamCount>;

// The WriteXml flags the stylesheet's "zvxml-option" instructions ask for,
// wherever they stand; unknown values and instructions that do not read as
// pseudo-attributes are left out.
int GetXslExportFlags(const CXmlDoc& stylesheet);

// Reads the "zvui-param" instructions among the document's top-level nodes
// into the slots: a slot of that name, else the first free one, else slot
// 0. A new name takes defaultValue; a known one keeps its value. Values are
// raised to minValue, then lowered to maxValue. Instructions that do not
// read, or name nothing, are skipped with a log line.
void LoadXslParams(const CXmlDoc& stylesheet, XmlMapParams& params);

// Transforms the XML site map into the map page at pagePath: each named
// parameter's value is given as a number and mapMark as a string (any
// characters). document() reads only files in the stylesheet's folder and
// in the map page's. Failures: CXslTransformError, CWriteError for the page.
void TransformXslMap(CXmlDoc& stylesheet, const std::string& stylesheetPath, const CXmlDoc& xml,
                     const std::string& pagePath, const XmlMapParams& params,
                     const std::string& mapMark);
// The same transformation into a string, for the map page at pagePath
// (whose folder document() may read). Failure: CXslTransformError.
std::string TransformXslMapToString(CXmlDoc& stylesheet, const std::string& stylesheetPath,
                                    const CXmlDoc& xml, const std::string& pagePath,
                                    const XmlMapParams& params, const std::string& mapMark);
