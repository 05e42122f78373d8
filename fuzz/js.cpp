// The script scanner and parser on arbitrary bytes. Whatever the script,
// every element the parser opens is closed again by the end.
#include "checking/IDocumentNodes.h"
#include "checking/JavaScript.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

class BalanceCheck : public IDocumentNodes {
public:
    void OpenElement(std::string_view, int line, int column) override {
        if (line < 1 || column < 1)
            std::abort();
        ++depth;
    }
    void CloseElement() override {
        if (--depth < 0)
            std::abort();
    }
    void SetAttribute(std::string_view, std::string_view) override {}
    void SetPosition(int, int) override {}
    void AddData(std::string_view) override {}
    int depth = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file)
        return 0;
    BalanceCheck nodes;
    CJavaScript("fuzz.js", file, &nodes).Parse();
    std::fclose(file);
    if (nodes.depth != 0)
        std::abort();
    return 0;
}
