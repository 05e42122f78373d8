// bench_validate [folder [pages [attributes,...]]]: validates the .html
// files of a folder (by default Debian's PostgreSQL documentation, XHTML
// 1.0) with the markup checker and with the bare onsgmls command on the same
// catalogs, one page at a time, and prints pages per second and message
// counts of both, and the messages (place, number, type) of a page that only
// one of them gives; then the check time of a page whose one element
// carries that many attributes (by default 10,000, 40,000 and 160,000); then
// the script parser's speed in MB/s on a generated script.
#include "checking/HtmlValidator.h"
#include "checking/JavaScript.h"
#include "checking/PageChecker.h"
#include "foundation/Prefs.h"
#include "harness/StubBrowserControl.h"
#include "site/model/Link.h"
#include "site/model/Page.h"
#include "site/model/Web.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Processor seconds of this process, and of its ended child processes: on a
// loaded machine they compare the two sides better than wall time does.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::vector<CSgmlMessageLine> g_messages;

// The markup checker, keeping the messages it reports.
class CountingValidator : public CHtmlValidator {
public:
    using CHtmlValidator::CHtmlValidator;
    void ParseMimeType(const std::string& file, std::string_view mimeType) override {
        CHtmlValidator::ParseMimeType(file, mimeType);
        g_messages.insert(g_messages.end(), GetMessages().begin(), GetMessages().end());
    }
};

std::string Describe(const CSgmlMessageLine& message) {
    return std::to_string(message.line) + ":" + std::to_string(message.column) + ":" +
           message.number + ":" + message.type + ": " + message.text;
}

// The messages of one side that the other lacks, compared by place, number
// and type.
std::vector<CSgmlMessageLine> OnlyIn(const std::vector<CSgmlMessageLine>& these,
                                     const std::vector<CSgmlMessageLine>& others) {
    const auto key = [](const CSgmlMessageLine& m) {
        return std::to_string(m.line) + ":" + std::to_string(m.column) + ":" + m.number + ":" +
               m.type;
    };
    std::multiset<std::string> remaining;
    for (const CSgmlMessageLine& m : others)
        remaining.insert(key(m));
    std::vector<CSgmlMessageLine> only;
    for (const CSgmlMessageLine& m : these) {
        const auto it = remaining.find(key(m));
        if (it != remaining.end())
            remaining.erase(it);
        else
            only.push_back(m);
    }
    return only;
}

void PrintSome(const char* side, const std::vector<CSgmlMessageLine>& messages) {
    for (std::size_t i = 0; i < messages.size() && i < 5; ++i)
        std::printf("  only %-8s %s\n", side, Describe(messages[i]).c_str());
}

std::unique_ptr<CValidator> MakeCounting(CValidator* top) {
    return std::make_unique<CountingValidator>(top);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs onsgmls on one page as the checker would, and gives the message
// lines that carry a number (continuation lines do not).
std::vector<CSgmlMessageLine> RunOnsgmls(const std::string& catalogs, bool xml,
                                         const std::string& file) {
    int out[2];
    if (pipe(out) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        const std::string catalog = catalogs + (xml ? "/xml.soc" : "/sgml.soc");
        // The page's folder is searchable for onsgmls, as it must be to read it.
        const std::string folder = std::filesystem::path(file).parent_path().string();
        const std::string input = "<OSFILE encoding='utf-8'>" + file;
        std::vector<const char*> args = {
            "onsgmls",        "-s", "-n",           "-E0", "-R",           "-D",
            catalogs.c_str(), "-D", folder.c_str(), "-c",  catalog.c_str()};
        if (xml)
            args.push_back("-wxml");
        args.push_back(input.c_str());
        args.push_back(nullptr);
        execvp("onsgmls", const_cast<char* const*>(args.data()));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::vector<CSgmlMessageLine> messages;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        CSgmlMessageLine parsed = ParseSgmlMessageLine(line);
        if (!parsed.number.empty())
            messages.push_back(std::move(parsed));
    }
    return messages;
}

} // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "/usr/share/doc/postgresql-doc-15/html";
    const std::size_t limit = argc > 2 ? std::stoul(argv[2]) : 300;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".html")
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    if (files.size() > limit)
        files.resize(limit);
    // Broken copies of a tenth of the pages, so that both have messages to
    // count: an undefined attribute, an undefined entity, an end tag gone.
    const std::filesystem::path broken =
        std::filesystem::temp_directory_path() / "bench-validate-broken";
    std::filesystem::create_directories(broken);
    for (std::size_t i = 0, n = files.size(); i < n; i += 10) {
        std::string text = ReadFile(files[i]);
        for (const auto& [from, to] :
             {std::pair<std::string, std::string>{"<div ", "<div bogus=\"1\" "},
              {"</p>", ""},
              {"</a>", "&bogus;</a>"}})
            for (std::size_t at = text.find(from); at != std::string::npos;
                 at = text.find(from, at + to.size() + 1))
                text.replace(at, from.size(), to);
        const std::string path = (broken / std::filesystem::path(files[i]).filename()).string();
        std::ofstream(path, std::ios::binary) << text;
        files.push_back(path);
    }
    if (files.empty()) {
        std::fprintf(stderr, "no .html files in %s\n", folder.c_str());
        return 1;
    }

    CPrefs prefs("bench");
    CWeb web;
    StubBrowserControl browser;
    g_thePrefs.Install(&prefs);
    g_theWeb.Install(&web);
    g_theBrowserControl.Install(&browser);
    CPageChecker checkers;
    SetValidatorFactory("html", &MakeCounting);
    const std::string catalogs = prefs.GetSchemasFolder() + "sgml-lib";

    std::size_t bytes = 0;
    std::size_t ourMessages = 0;
    std::size_t theirMessages = 0;
    std::size_t differing = 0;
    Clock::duration ours{};
    Clock::duration theirs{};
    double ourCpu = 0;
    double theirCpu = 0;
    for (const std::string& file : files) {
        const std::string text = ReadFile(file);
        bytes += text.size();
        const bool xml = text.starts_with("<?xml");
        CPage page(CLink(kLinkAnchor, "http://bench.test/" + file, nullptr), nullptr);
        page.GetHeaders().status = 200;
        page.GetHeaders().mimeType.Assign("text/html");
        page.SetFlag(kPageIsXml, xml);
        if (const std::size_t doctype = text.find("<!DOCTYPE"); doctype != std::string::npos)
            page.SetDocType(text.substr(doctype, text.find('>', doctype) - doctype + 1));
        browser.fileName = file;

        g_messages.clear();
        auto start = Clock::now();
        double cpu = CpuSeconds();
        CValidator validator;
        validator.BuildPageDocument(&page);
        ours += Clock::now() - start;
        ourCpu += CpuSeconds() - cpu;
        const std::vector<CSgmlMessageLine> mine = std::move(g_messages);

        start = Clock::now();
        cpu = ChildrenCpuSeconds();
        const std::vector<CSgmlMessageLine> other = RunOnsgmls(catalogs, xml, file);
        theirs += Clock::now() - start;
        theirCpu += ChildrenCpuSeconds() - cpu;
        ourMessages += mine.size();
        theirMessages += other.size();
        const std::vector<CSgmlMessageLine> onlyMine = OnlyIn(mine, other);
        const std::vector<CSgmlMessageLine> onlyOther = OnlyIn(other, mine);
        if (!onlyMine.empty() || !onlyOther.empty()) {
            ++differing;
            std::printf("differs: %s ours %zu onsgmls %zu\n", file.c_str(), mine.size(),
                        other.size());
            PrintSome("ours", onlyMine);
            PrintSome("onsgmls", onlyOther);
        }
    }
    const double n = static_cast<double>(files.size());
    std::printf("pages %zu (%.1f MB)\n", files.size(), static_cast<double>(bytes) / 1e6);
    std::printf("markup checker: %.1f pages/s (%.2f ms/page, %.2f ms/page processor), "
                "%zu messages\n",
                n / Seconds(ours), 1000 * Seconds(ours) / n, 1000 * ourCpu / n, ourMessages);
    std::printf("onsgmls:        %.1f pages/s (%.2f ms/page, %.2f ms/page processor), "
                "%zu messages\n",
                n / Seconds(theirs), 1000 * Seconds(theirs) / n, 1000 * theirCpu / n,
                theirMessages);
    std::printf("time ratio checker/onsgmls: %.2f (processor %.2f); pages whose messages "
                "differ: %zu\n",
                Seconds(ours) / Seconds(theirs), ourCpu / theirCpu, differing);

    // A hostile page: one paragraph with ever more undeclared attributes.
    std::vector<std::size_t> counts = {10'000, 40'000, 160'000};
    if (argc > 3) {
        counts.clear();
        std::istringstream list(argv[3]);
        for (std::string count; std::getline(list, count, ',');)
            counts.push_back(std::stoul(count));
    }
    const std::string floodFile =
        (std::filesystem::temp_directory_path() / "bench-validate-flood.htm").string();
    for (const std::size_t count : counts) {
        std::string text = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n"
                           "<html><head><title>t</title></head><body><p";
        for (std::size_t i = 0; i < count; ++i)
            text += " a" + std::to_string(i) + "=\"x\"";
        text += ">x</p></body></html>\n";
        std::ofstream(floodFile, std::ios::binary) << text;
        CPage page(CLink(kLinkAnchor, "http://bench.test/flood.htm", nullptr), nullptr);
        page.GetHeaders().status = 200;
        page.GetHeaders().mimeType.Assign("text/html");
        browser.fileName = floodFile;
        const double cpu = CpuSeconds();
        CValidator validator;
        validator.BuildPageDocument(&page);
        std::printf("one element of %zu attributes (%.1f MB): %.2f s processor\n", count,
                    static_cast<double>(text.size()) / 1e6, CpuSeconds() - cpu);
    }
    std::filesystem::remove(floodFile);

    // The script parser on a generated script of old-style code.
    std::string script;
    for (int i = 0; script.size() < 8u << 20; ++i)
        script +=
            "function f" + std::to_string(i) + "(a, b) {\n  var x = a + b * " + std::to_string(i) +
            ";\n  if (x > 10 && !b) { x = x - 1; } else { document.write('<p>' + x + \"</p>\"); }\n"
            "  for (var k = 0; k < 3; k++) { x += o.list[k]; }\n  return x; // done\n}\n";
    const double megabytes = static_cast<double>(script.size()) / 1e6;
    std::FILE* in = fmemopen(script.data(), script.size(), "rb");
    double cpu = CpuSeconds();
    CJavaScript("bench", in, nullptr).Parse();
    const double parseOnly = CpuSeconds() - cpu;
    std::fclose(in);
    // The page document of a script that stays within the document's
    // element limit (whole functions, about 128 KB), made and freed again
    // until the same number of bytes has gone through.
    const std::string part = script.substr(0, script.rfind("function", 128u << 10));
    const std::string scriptFile =
        (std::filesystem::temp_directory_path() / "bench-validate.js").string();
    std::ofstream(scriptFile, std::ios::binary) << part;
    CPage page(CLink(kLinkAnchor, "http://bench.test/script.js", nullptr), nullptr);
    page.GetHeaders().status = 200;
    page.GetHeaders().mimeType.Assign("text/javascript");
    browser.fileName = scriptFile;
    const std::size_t runs = script.size() / part.size();
    cpu = CpuSeconds();
    for (std::size_t run = 0; run < runs; ++run) {
        CValidator top;
        top.BuildPageDocument(&page);
    }
    const double withDocument = CpuSeconds() - cpu;
    std::filesystem::remove(scriptFile);
    std::printf("script parser: %.1f MB/s parsing only (%.1f MB), %.1f MB/s writing the page "
                "document (a %.0f KB script %zu times; processor time)\n",
                megabytes / parseOnly, megabytes,
                static_cast<double>(part.size() * runs) / 1e6 / withDocument,
                static_cast<double>(part.size()) / 1e3, runs);
    std::filesystem::remove_all(broken);
    return 0;
}
