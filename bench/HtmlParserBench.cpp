// Throughput of the HTML link parser on generated real-world-sized pages
// (10 KB to 2 MB, and 8 MB to show how the cost grows) with many links,
// comments and scripts, and on a folder of real pages: the scanner alone in
// MB/s, and the whole parse into the model in MB/s and links/s.
#include "foundation/Prefs.h"
#include "site/crawl/WebWalk.h"
#include "site/download/BodyFile.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Site.h"
#include "site/model/Web.h"
#include "site/parse/HtmlCompiler.h"
#include "site/parse/HtmlScanner.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A page of about `size` bytes: a head with scripts and META elements, then
// blocks of text with local, external and fragment links, images, tables,
// comments and scripts that write markup.
std::string MakePage(std::size_t size) {
    // The head carries a doctype, entities, a stylesheet link and a script with markup in a
    // string, so each page holds these once before the repeated body blocks.
    std::string page =
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>\r\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\" />\r\n"
        "<meta name=\"description\" content=\"A generated page for the parser benchmark\" />\r\n"
        "<title>Caf&eacute; &amp; Bar &#8211; Home</title>\r\n"
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"/css/site.css\" />\r\n"
        "<script type=\"text/javascript\">\r\nvar menu = '<a href=\"/menu.htm\">Menu</a>';\r\n"
        "function go(u) { if (u.length < 3 && u != '') { window.location = u; } }\r\n</script>\r\n"
        "</head><body>\r\n";
    // n numbers each block, giving its ids and link targets distinct values.
    unsigned n = 0;
    // The loop stops only after a block pushes the page past size, so a page overshoots by up to
    // one block plus the closing tags. A size of 0 gives the head and closing tags alone, with no
    // blocks.
    while (page.size() < size) {
        const std::string i = std::to_string(n);
        page += "<div class=\"item\" id=\"item" + i + "\"><h2><a href=\"/section/" + i +
                "/index.html\" title=\"Item " + i + "\">Item &amp; " + i +
                "</a></h2>\r\n"
                "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
                "incididunt ut labore et dolore magna aliqua. <a href=\"page" +
                i + ".php?id=" + i +
                "&amp;ref=home\">Read more</a> about it, or <a href='../archive/" + i +
                ".htm' onclick=\"go(this.href)\">the archive</a>.\r\n"
                "<img src=\"/img/" +
                i + ".png\" alt=\"Picture " + i + "\" width=\"120\" height=\"80\" /></p>\r\n";
        // Every third block adds an external link to one of seven hosts, a fragment link, and an
        // unquoted upper-case mailto link.
        if (n % 3 == 0)
            page += "<ul><li><a href=\"http://other" + std::to_string(n % 7) + ".example/path/" +
                    i + "\">elsewhere</a></li><li><a href=\"#note" + i +
                    "\">note</a></li>"
                    "<li><A HREF=mailto:someone@example.test>mail</A></li></ul>\r\n";
        // Every fourth block adds a table with unquoted attribute values and entities.
        if (n % 4 == 0)
            page += "<table border=0 cellpadding=2><tr><td width=50%><a href=t" + i +
                    ".htm>cell</a></td><td>&nbsp;&copy; 2009</td></tr></table>\r\n";
        // Every fifth block adds a comment that contains an anchor, which the parser must pass
        // over as comment text.
        if (n % 5 == 0)
            page += "<!-- generated block " + i + ": <a href=\"hidden.htm\">not a link</a> -->\r\n";
        // Every seventh block adds a script that writes a link and contains < and > comparisons.
        if (n % 7 == 0)
            page += "<script type=\"text/javascript\">document.write('<a href=\"js" + i +
                    ".htm\">js</a>'); for (var k = 0; k < 10; k++) { total += k < 5 ? 1 : 2; "
                    "}</script>\r\n";
        page += "</div>\r\n";
        ++n;
    }
    page += "</body></html>\r\n";
    return page;
}

// Lets unique_ptr close the memory stream when it goes out of scope at the end of each iteration.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// fmemopen reads straight from the string's buffer, so bytes must outlive the stream and stay
// unchanged while it is open.
std::unique_ptr<std::FILE, FileCloser> OpenMemory(std::string& bytes) {
    return std::unique_ptr<std::FILE, FileCloser>(fmemopen(bytes.data(), bytes.size(), "r"));
}

// Ignores scanner errors and XML marks, so reporting them adds nothing to the timing.
class CNoEvents : public IHtmlScanEvents {
public:
    void ScanError(int, std::string_view) override {}
    void MarkXml() override {}
};

// Scans the whole input; the number of tokens.
int64_t ScanAll(CScannerInput input) {
    CNoEvents events;
    CTokenStrings strings;
    CHtmlScanner scanner(input, strings, events);
    TokenValue value;
    int64_t tokens = 0;
    // Next fills value and returns false at the end of input; every token it yields is counted.
    while (scanner.Next(value))
        ++tokens;
    return tokens;
}

void BM_HtmlScanner(benchmark::State& state) {
    // The page is built once, outside the timed loop.
    std::string page = MakePage(static_cast<std::size_t>(state.range(0)));
    int64_t tokens = 0;
    for (auto _ : state) {
        // Reopened each iteration so every scan starts at the first byte.
        auto file = OpenMemory(page);
        tokens += ScanAll(file.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
    // kIsRate divides the summed token count by elapsed time, giving tokens per second.
    state.counters["tokens"] =
        benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HtmlScanner)
    ->Arg(10 << 10)
    ->Arg(100 << 10)
    ->Arg(500 << 10)
    ->Arg(2 << 20)
    ->Unit(benchmark::kMillisecond);

// A hostile page: megabytes of blanks inside a tag, which the scanner must
// step over in pieces at the same pace as ordinary text.
void BM_HtmlScannerBlankRun(benchmark::State& state) {
    // With range 4 << 20 the page holds 4,194,304 blanks between "<a" and "href", plus 15 bytes of
    // markup.
    std::string page =
        "<html><a" + std::string(static_cast<std::size_t>(state.range(0)), ' ') + "href=x>";
    for (auto _ : state) {
        auto file = OpenMemory(page);
        ScanAll(file.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_HtmlScannerBlankRun)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

// The whole parse of a site's home page: links made, resolved, registered
// and given target pages.
void BM_HtmlLinkParser(benchmark::State& state) {
    std::string page = MakePage(static_cast<std::size_t>(state.range(0)));
    CPrefs prefs("bench");
    CGlobalInstall<CPrefs> prefsInstall(g_thePrefs, prefs);
    int64_t links = 0;
    for (auto _ : state) {
        // The web, site, home page, memory stream and walk are set up with timing paused, so only
        // the compiler's construction and Run are measured.
        state.PauseTiming();
        auto web = std::make_unique<CWeb>();
        CGlobalInstall<CWeb> webInstall(g_theWeb, *web);
        const CLink start(kLinkAnchor, "http://bench.example/dir/index.htm", nullptr);
        CSite* const site = web->CreateSite(start);
        // AddPage takes ownership of the new page and returns a pointer to it, which the compiler
        // fills.
        CPage* const home = site->AddPage(std::make_unique<CPage>(start, site));
        auto file = OpenMemory(page);
        CWebWalk walk(*web, nullptr);
        state.ResumeTiming();
        CHtmlCompiler compiler(file.get(), *home, walk);
        compiler.Run();
        state.PauseTiming();
        // Out-links are counted with timing paused and summed across iterations; the counter below
        // turns them into links per second.
        links += static_cast<int64_t>(home->GetOutLinks().size());
        // The web is destroyed while paused, keeping teardown of every page and link out of the
        // measured time.
        web.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
    state.counters["links"] =
        benchmark::Counter(static_cast<double>(links), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HtmlLinkParser)
    ->Arg(10 << 10)
    ->Arg(100 << 10)
    ->Arg(500 << 10)
    ->Arg(2 << 20)
    ->Arg(8 << 20)
    ->Unit(benchmark::kMillisecond);

// Real pages: every *.html file under HTML_FOLDER (say,
// /usr/share/doc/python3.11/html), the scanner alone and the whole parse into
// one site of the model.

// A page's bytes as the download layer holds them: text, line ends as CR LF.
std::string Held(const std::string& bytes) {
    // The capacity given is twice the page's size plus one: 2001 for a 1000-byte page.
    CBodyFile body(CBodyFile::kMaxBodyBytes, bytes.size() * 2 + 1);
    body.Open("held");
    body.SetText(true, false);
    body.Add(bytes.data(), bytes.size());
    body.Finish();
    return body.TakeMemory();
}

std::vector<std::pair<std::string, std::string>>& Pages() {
    // A static local, so the folder is read once, on the first call, and both folder benchmarks
    // share the held pages.
    static std::vector<std::pair<std::string, std::string>> pages = [] {
        std::vector<std::pair<std::string, std::string>> v; // name, held bytes
        const char* dir = std::getenv("HTML_FOLDER");
        // Without HTML_FOLDER the list stays empty and both folder benchmarks skip with an error.
        if (!dir)
            return v;
        // A folder that cannot be opened makes the std::filesystem iterator throw.
        for (auto& e : std::filesystem::recursive_directory_iterator(dir)) {
            // The match is exact and case-sensitive: .htm and .HTML files are left out.
            if (e.path().extension() != ".html")
                continue;
            std::ifstream f(e.path(), std::ios::binary);
            std::stringstream ss;
            ss << f.rdbuf();
            // The name relative to the folder becomes the page's URL path in BM_ParseFolder.
            v.emplace_back(std::filesystem::relative(e.path(), dir).string(), Held(ss.str()));
        }
        return v;
    }();
    return pages;
}

void BM_ScanFolder(benchmark::State& state) {
    auto& pages = Pages();
    if (pages.empty()) {
        state.SkipWithError("HTML_FOLDER names no folder with *.html files");
        return;
    }
    // Every iteration covers all pages, so bytes is summed as the loop goes rather than computed
    // from the iteration count.
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (auto& [name, page] : pages) {
            // Scans the held bytes through a string_view, with no FILE stream involved.
            ScanAll(std::string_view(page));
            bytes += page.size();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ScanFolder)->Unit(benchmark::kMillisecond);

void BM_ParseFolder(benchmark::State& state) {
    auto& pages = Pages();
    if (pages.empty()) {
        state.SkipWithError("HTML_FOLDER names no folder with *.html files");
        return;
    }
    CPrefs prefs("bench");
    CGlobalInstall<CPrefs> prefsInstall(g_thePrefs, prefs);
    std::size_t bytes = 0;
    for (auto _ : state) {
        // One site and one page per file are built with timing paused, so only the parses are
        // measured.
        state.PauseTiming();
        auto web = std::make_unique<CWeb>();
        CGlobalInstall<CWeb> webInstall(g_theWeb, *web);
        const CLink start(kLinkAnchor, "http://bench.example/index.html", nullptr);
        CSite* const site = web->CreateSite(start);
        std::vector<CPage*> ps;
        for (auto& [name, page] : pages) {
            // URLs keep the folder's structure, so relative links between the files resolve inside
            // the one site.
            const CLink l(kLinkAnchor, "http://bench.example/" + name, nullptr);
            ps.push_back(site->AddPage(std::make_unique<CPage>(l, site)));
        }
        CWebWalk walk(*web, nullptr);
        state.ResumeTiming();
        // ps[i] matches pages[i] because both were filled in the same order.
        for (std::size_t i = 0; i < pages.size(); ++i) {
            CHtmlCompiler compiler(std::string_view(pages[i].second), *ps[i], walk);
            compiler.Run();
            bytes += pages[i].second.size();
        }
        state.PauseTiming();
        web.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ParseFolder)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
