// Throughput of the text escaping and page decoding on typical page text.
#include "foundation/Charset.h"
#include "foundation/XmlEscape.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// About 1 MB of page-like text from a repeated snippet.
std::string MakeText(const std::string& snippet, std::size_t size = 1 << 20) {
    // Appends whole snippets until the size is reached, so the text ends at the first multiple of
    // the snippet length at or above size. For example, a 100-byte snippet gives 10486 copies and
    // 1048600 bytes.
    std::string text;
    // Reserving one snippet beyond size covers that final overshoot, so the appends never
    // reallocate.
    text.reserve(size + snippet.size());
    while (text.size() < size)
        text += snippet;
    return text;
}

const std::string kProse =
    "The quick brown fox jumps over the lazy dog; see <a href=\"x?a=1&b=2\">it's here</a>.\n";
const std::string kUtf8Prose = "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65 \xE2\x82\xAC 5, "
                               "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 text text.\n";
const std::string kLatin1Prose = "Caf\xE9 cr\xE8me br\xFBl\xE9\x65 \x80 5, na\xEFve text text.\n";
const std::string kCyrillic = "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xCF\xF0\xE8\xE2\xE5\xF2.\n";

void BM_XmlEscapeText(benchmark::State& state, const std::string& snippet) {
    // The text is built once, outside the timed loop, so only XmlEscapeText is measured.
    const std::string text = MakeText(snippet);
    for (auto _ : state)
        benchmark::DoNotOptimize(XmlEscapeText(text));
    // Counts input bytes, not output bytes, so the rate can be compared across snippets whatever
    // the escaping adds.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_XmlEscapeText, ascii_markup, kProse);
BENCHMARK_CAPTURE(BM_XmlEscapeText, utf8, kUtf8Prose);

// The charset name is captured as a const char* and passed unchanged on each call.
void BM_CharsetToUtf8(benchmark::State& state, const std::string& snippet, const char* charset) {
    const std::string text = MakeText(snippet);
    for (auto _ : state)
        benchmark::DoNotOptimize(CharsetToUtf8(text, charset));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_CharsetToUtf8, ascii, kProse, "utf-8");
BENCHMARK_CAPTURE(BM_CharsetToUtf8, utf8, kUtf8Prose, "utf-8");
BENCHMARK_CAPTURE(BM_CharsetToUtf8, windows_1252_undeclared, kLatin1Prose, "");
BENCHMARK_CAPTURE(BM_CharsetToUtf8, windows_1251, kCyrillic, "windows-1251");

// The link parser decodes one short attribute value at a time.
void BM_CharsetToUtf8ShortValues(benchmark::State& state, const char* value, const char* charset) {
    // Copied into a std::string once, so each iteration times only the conversion.
    const std::string text = value;
    for (auto _ : state)
        benchmark::DoNotOptimize(CharsetToUtf8(text, charset));
    // With values this short, the byte rate is dominated by per-call cost, which the 1 MB cases
    // hide.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_CharsetToUtf8ShortValues, ascii_href, "/docs/guide/page-12.html?x=1", "utf-8");
BENCHMARK_CAPTURE(BM_CharsetToUtf8ShortValues, latin1_title, "Caf\xE9 et cr\xE8me", "iso-8859-1");

} // namespace

// Supplies main, which runs every capture registered above.
BENCHMARK_MAIN();
