// An XSL map stylesheet as a user may drop it into the templates folder:
// the option and parameter instructions are read from arbitrary bytes.
#include "foundation/Error.h"
#include "foundation/XmlDoc.h"
#include "maps/XslMapTemplate.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (InitXmlLibrary(), true);
    (void)ready;
    CXmlDoc stylesheet;
    try {
        stylesheet.LoadXml(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const CError&) {
        return 0;
    }
    GetXslExportFlags(stylesheet);
    XmlMapParams params;
    params[2].name = "kept";
    LoadXslParams(stylesheet, params);
    // Twice: known names keep their values and stay in range.
    LoadXslParams(stylesheet, params);
    for (const CXmlMapParam& param : params)
        if (!param.IsFree() && param.minValue <= param.maxValue &&
            (param.value < param.minValue || param.value > param.maxValue))
            __builtin_trap();
    return 0;
}
