// Opens a site file from arbitrary bytes, as the program opens one: read,
// commit, move into place. Any input must end in success or a CError.
#include "foundation/Error.h"
#include "support/StreamTestClasses.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CPersistentClasses classes = [] {
        CPersistentClasses c;
        RegisterPersistentClasses(c);
        RegisterStreamTestClasses(c);
        return c;
    }();
    CTestWeb web;
    try {
        OpenTestFile(classes, std::vector<uint8_t>(data, data + size), web);
    } catch (const CError&) {
    }
    return 0;
}
