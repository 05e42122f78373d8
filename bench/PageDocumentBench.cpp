// Cost of the page document and the text statistics as pages grow: both
// should stay linear in the page's elements and text. The script document
// is measured apart: a script writes an element for nearly every token.
#include "checking/JscriptValidator.h"
#include "checking/TextAnalysis.h"
#include "checking/Validator.h"
#include "foundation/Prefs.h"
#include "harness/StubBrowserControl.h"
#include "site/Link.h"
#include "site/Page.h"
#include "site/Web.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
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
// Up to 40,000 elements: within the page document's element limit.
BENCHMARK(BM_PageDocument)->RangeMultiplier(10)->Range(100, 20000)->Unit(benchmark::kMillisecond);

// Old-style code with functions, conditions, loops, calls and literals.
std::string MakeScript(std::size_t size) {
    std::string script;
    for (int i = 0; script.size() < size; ++i)
        script +=
            "function f" + std::to_string(i) + "(a, b) {\n  var x = a + b * " + std::to_string(i) +
            ";\n  if (x > 10 && !b) { x = x - 1; } else { document.write('<p>' + x + \"</p>\"); }\n"
            "  for (var k = 0; k < 3; k++) { x += o.list[k]; }\n  return x; // done\n}\n";
    return script;
}

std::unique_ptr<CValidator> MakeScriptChecker(CValidator* top) {
    return std::make_unique<CJscriptValidator>(top);
}

int CountElements(const xmlNode* node) {
    int count = 0;
    for (; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE)
            count += 1 + CountElements(node->children);
    return count;
}

// A script file checked as a page of its own: the parser writing its
// structure into the page document, which is freed again.
void BM_ScriptDocument(benchmark::State& state) {
    CPrefs prefs("bench");
    CWeb web;
    StubBrowserControl browser;
    CGlobalInstall<CPrefs> installPrefs(g_thePrefs, prefs);
    CGlobalInstall<CWeb> installWeb(g_theWeb, web);
    CGlobalInstall<IBrowserControl> installBrowser(g_theBrowserControl, browser);
    SetValidatorFactory("jscript", &MakeScriptChecker);
    const std::string script = MakeScript(static_cast<std::size_t>(state.range(0)));
    browser.fileName =
        (std::filesystem::temp_directory_path() / "bench-script-document.js").string();
    std::ofstream(browser.fileName, std::ios::binary) << script;
    CPage page(CLink(kLinkAnchor, "http://bench.test/script.js", nullptr), nullptr);
    page.GetHeaders().status = 200;
    page.GetHeaders().mimeType.Assign("text/javascript");
    int elements = 0;
    for (auto _ : state) {
        CValidator validator;
        validator.BuildPageDocument(&page);
        state.PauseTiming();
        elements = CountElements(validator.GetDocument().GetRoot());
        state.ResumeTiming();
    }
    SetValidatorFactory("jscript", nullptr);
    std::filesystem::remove(browser.fileName);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(script.size()));
    state.counters["elements"] = elements;
}
// The largest size goes past the document's element limit: the parser
// runs to the end, the document stops growing.
BENCHMARK(BM_ScriptDocument)
    ->Arg(16 << 10)
    ->Arg(64 << 10)
    ->Arg(128 << 10)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
