// Cost of the page document and the text statistics as pages grow: both
// should stay linear in the page's elements and text.
#include "checking/TextAnalysis.h"
#include "checking/Validator.h"
#include "foundation/Prefs.h"
#include "harness/StubBrowserControl.h"
#include "site/Link.h"
#include "site/Page.h"
#include "site/Web.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::string kProse = "The quick brown Fox jumps over the lazy dog. Is it reading "
                           "wonderful animals? Yes! A sentence, with commas; and more words. ";

void BM_TextAnalysis(benchmark::State& state) {
    std::string text;
    while (text.size() < (1u << 20))
        text += kProse;
    for (auto _ : state) {
        CTextAnalysis analysis;
        analysis.PushState(kTextOrdinary);
        analysis.AppendText(text);
        benchmark::DoNotOptimize(analysis.PopState());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TextAnalysis)->Unit(benchmark::kMillisecond);

int g_paragraphs = 0;

// Writes g_paragraphs paragraphs, each with an inline element and an
// attribute, as a markup parser would.
class ParagraphWriter : public CValidator {
public:
    using CValidator::CValidator;
    void ParseMimeType(const std::string&, std::string_view) override {
        OpenElement("body", 1, 1, kTextOrdinary);
        for (int i = 0; i < g_paragraphs; ++i) {
            OpenElement("p", i + 2, 1, kTextBlock);
            SetAttribute("class", std::string_view("text"));
            AddData(kProse);
            OpenElement("a", i + 2, 40, kTextOrdinary);
            AddData("a link");
            CloseElement();
            AddData(" after it.");
            CloseElement();
        }
        CloseElement();
    }
};

std::unique_ptr<CValidator> MakeWriter(CValidator* top) {
    return std::make_unique<ParagraphWriter>(top);
}

void BM_PageDocument(benchmark::State& state) {
    CPrefs prefs("bench");
    CWeb web;
    StubBrowserControl browser;
    CGlobalInstall<CPrefs> installPrefs(g_thePrefs, prefs);
    CGlobalInstall<CWeb> installWeb(g_theWeb, web);
    CGlobalInstall<IBrowserControl> installBrowser(g_theBrowserControl, browser);
    SetValidatorFactory("html", &MakeWriter);
    CPage page(CLink(kLinkAnchor, "http://bench.test/", nullptr), nullptr);
    page.GetHeaders().status = 200;
    page.GetHeaders().mimeType.Assign("text/html");
    g_paragraphs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CValidator validator;
        validator.BuildPageDocument(&page);
        benchmark::DoNotOptimize(validator.GetDocument().GetDocument());
    }
    SetValidatorFactory("html", nullptr);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PageDocument)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
