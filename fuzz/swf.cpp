// The Flash converter on arbitrary bytes: plain and compressed movies,
// tags, actions, fonts and texts. It must end without a fault, and the page
// it writes stays within a bound of the movie it read.
#include "checking/Swf2HtmlConverter.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

class MemoryConverter : public Swf2HtmlConverter {
public:
    explicit MemoryConverter(std::string_view movie) : m_movie(movie) {}
    std::size_t written = 0;

protected:
    void PutChar(char) override { ++written; }
    void PutString(std::string_view text) override { written += text.size(); }
    std::size_t ReadBytes(char* buffer, std::size_t count) override {
        const std::size_t n = std::min(count, m_movie.size());
        std::memcpy(buffer, m_movie.data(), n);
        m_movie.remove_prefix(n);
        return n;
    }
    void ReportError(const char*) override {}

private:
    std::string_view m_movie;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryConverter converter(std::string_view(reinterpret_cast<const char*>(data), size));
    converter.SetLinkSchemePrefix("file");
    converter.SetExtraLinkExtensions("asp|aspx|php|pdf|png");
    converter.Convert();
    // Every byte of a movie yields a bounded amount of page (a glyph index
    // of one bit, escaped: a few bytes), plus the page's frame.
    const std::size_t bound =
        512 + 64 * std::max<std::size_t>(size, 1) * Swf2HtmlConverter::kMaxInflationRatio;
    if (converter.written > bound)
        std::abort();
    return 0;
}
