// The HTML template reader on arbitrary bytes: scanning, the validity check
// and both halves of the output.
#include "maps/TemplateFile.h"

#include "foundation/Error.h"

#include <cstdint>
#include <cstdio>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static char empty = 0;
    std::FILE* const file =
        size ? fmemopen(const_cast<uint8_t*>(data), size, "r") : fmemopen(&empty, 1, "r");
    if (!file)
        return 0;
    try {
        const CTemplateFile templateFile(file, "fuzz.htm");
        std::ostringstream out;
        templateFile.OutputHeader(out);
        if (templateFile.CheckValid())
            templateFile.OutputFooter(out);
    } catch (const CError&) {
    }
    std::fclose(file);
    return 0;
}
