// The settings store's file reader: any bytes must parse without harm, and
// what the writer makes of the result must read back to the same text.
#include "platform/RegistryNode.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto tree = ParseRegistryText({reinterpret_cast<const char*>(data), size});
    const std::string text = WriteRegistryText(*tree);
    if (WriteRegistryText(*ParseRegistryText(text)) != text)
        std::abort();
    return 0;
}
