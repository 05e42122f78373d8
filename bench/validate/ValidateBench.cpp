// bench_validate [folder [pages]]: validates the .html files of a folder
// (by default Debian's PostgreSQL documentation, XHTML 1.0) with the markup
// checker and with the bare onsgmls command on the same catalogs, one page
// at a time, and prints pages per second and message counts of both; then
// the script parser's speed in MB/s on a generated script.
#include "checking/HtmlValidator.h"
#include "checking/PageChecker.h"
#include "foundation/Prefs.h"
#include "harness/StubBrowserControl.h"
#include "site/JavaScript.h"
#include "site/Link.h"
#include "site/Page.h"
#include "site/Web.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::size_t g_messages = 0;

// The markup checker, counting the messages it reports.
class CountingValidator : public CHtmlValidator {
public:
    using CHtmlValidator::CHtmlValidator;
    void ParseMimeType(const std::string& file, std::string_view mimeType) override {
        CHtmlValidator::ParseMimeType(file, mimeType);
        g_messages += GetMessages().size();
    }
};

std::unique_ptr<CValidator> MakeCounting(CValidator* top) {
    return std::make_unique<CountingValidator>(top);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs onsgmls on one page as the checker would, and counts the message
// lines that carry a type (continuation lines do not).
std::size_t RunOnsgmls(const std::string& catalogs, bool xml, const std::string& file) {
    int out[2];
    if (pipe(out) != 0)
        return 0;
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
    std::size_t count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const CSgmlMessageLine parsed = ParseSgmlMessageLine(line);
        count += !parsed.number.empty();
    }
    return count;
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

        g_messages = 0;
        auto start = Clock::now();
        CValidator validator;
        validator.BuildPageDocument(&page);
        ours += Clock::now() - start;
        const std::size_t mine = g_messages;

        start = Clock::now();
        const std::size_t other = RunOnsgmls(catalogs, xml, file);
        theirs += Clock::now() - start;
        ourMessages += mine;
        theirMessages += other;
        if (mine != other) {
            ++differing;
            std::printf("differs: %s ours %zu onsgmls %zu\n", file.c_str(), mine, other);
        }
    }
    const double n = static_cast<double>(files.size());
    std::printf("pages %zu (%.1f MB)\n", files.size(), static_cast<double>(bytes) / 1e6);
    std::printf("markup checker: %.1f pages/s (%.2f ms/page), %zu messages\n", n / Seconds(ours),
                1000 * Seconds(ours) / n, ourMessages);
    std::printf("onsgmls:        %.1f pages/s (%.2f ms/page), %zu messages\n", n / Seconds(theirs),
                1000 * Seconds(theirs) / n, theirMessages);
    std::printf("time ratio checker/onsgmls: %.2f; pages with other counts: %zu\n",
                Seconds(ours) / Seconds(theirs), differing);

    // The script parser on a generated script of old-style code.
    std::string script;
    for (int i = 0; script.size() < 8u << 20; ++i)
        script +=
            "function f" + std::to_string(i) + "(a, b) {\n  var x = a + b * " + std::to_string(i) +
            ";\n  if (x > 10 && !b) { x = x - 1; } else { document.write('<p>' + x + \"</p>\"); }\n"
            "  for (var k = 0; k < 3; k++) { x += o.list[k]; }\n  return x; // done\n}\n";
    const double megabytes = static_cast<double>(script.size()) / 1e6;
    std::FILE* in = fmemopen(script.data(), script.size(), "rb");
    auto start = Clock::now();
    CJavaScript("bench", in, nullptr).Parse();
    const double parseOnly = Seconds(Clock::now() - start);
    std::fclose(in);
    const std::string scriptFile =
        (std::filesystem::temp_directory_path() / "bench-validate.js").string();
    std::ofstream(scriptFile, std::ios::binary) << script;
    CPage page(CLink(kLinkAnchor, "http://bench.test/script.js", nullptr), nullptr);
    page.GetHeaders().status = 200;
    page.GetHeaders().mimeType.Assign("text/javascript");
    browser.fileName = scriptFile;
    CValidator top;
    start = Clock::now();
    top.BuildPageDocument(&page);
    const double withDocument = Seconds(Clock::now() - start);
    std::filesystem::remove(scriptFile);
    std::printf(
        "script parser: %.1f MB/s parsing only, %.1f MB/s writing the page document (%.1f MB)\n",
        megabytes / parseOnly, megabytes / withDocument, megabytes);
    std::filesystem::remove_all(broken);
    return 0;
}
