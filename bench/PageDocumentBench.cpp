// Cost of the page document and the text statistics as pages grow: both
// should stay linear in the page's elements and text. The script document
// is measured apart: a script writes an element for nearly every token.
#include "checking/JscriptValidator.h"
#include "checking/TextAnalysis.h"
#include "checking/Validator.h"
#include "foundation/Prefs.h"
#include "harness/StubBrowserControl.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Web.h"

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

// The program's layers a page document is built with, the validator
// factory of one type for the object's lifetime, and one page of that type
// answered with 200.
struct PageBench {
    PageBench(const std::string& type, ValidatorFactory factory, const std::string& url,
              const char* mimeType)
        : type(type), page(CLink(kLinkAnchor, url, nullptr), nullptr) {
        SetValidatorFactory(type, factory);
        page.GetHeaders().status = 200;
        page.GetHeaders().mimeType.Assign(mimeType);
    }
    ~PageBench() { SetValidatorFactory(type, nullptr); }
    PageBench(const PageBench&) = delete;
    PageBench& operator=(const PageBench&) = delete;

    CPrefs prefs{"bench"};
    CWeb web;
    StubBrowserControl browser;
    CGlobalInstall<CPrefs> installPrefs{g_thePrefs, prefs};
    CGlobalInstall<CWeb> installWeb{g_theWeb, web};
    CGlobalInstall<IBrowserControl> installBrowser{g_theBrowserControl, browser};
    std::string type;
    CPage page;
};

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
    PageBench bench("html", &MakeWriter, "http://bench.test/", "text/html");
    g_paragraphs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CValidator validator;
        validator.BuildPageDocument(&bench.page);
        benchmark::DoNotOptimize(validator.GetDocument().GetDocument());
    }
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
    PageBench bench("jscript", &MakeScriptChecker, "http://bench.test/script.js",
                    "text/javascript");
    const std::string script = MakeScript(static_cast<std::size_t>(state.range(0)));
    std::string& fileName = bench.browser.fileName;
    fileName = (std::filesystem::temp_directory_path() / "bench-script-document.js").string();
    std::ofstream(fileName, std::ios::binary) << script;
    int elements = 0;
    for (auto _ : state) {
        CValidator validator;
        validator.BuildPageDocument(&bench.page);
        state.PauseTiming();
        elements = CountElements(validator.GetDocument().GetRoot());
        state.ResumeTiming();
    }
    std::filesystem::remove(fileName);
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
