// The HTML template reader on arbitrary bytes: scanning, the validity check
// and both halves of the output.
#include "maps/TemplateFile.h"

#include <cstdint>
#include <sstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CTemplateFile templateFile("fuzz.htm",
                                     std::string_view(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    templateFile.OutputHeader(out);
    if (templateFile.CheckValid())
        templateFile.OutputFooter(out);
    return 0;
}
