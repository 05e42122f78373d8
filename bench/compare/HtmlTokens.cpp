// Prints the HTML scanner's token stream of each file, with the line and
// column after every token and the scanner's events in their place, so that
// two builds can be compared byte for byte. Each file is scanned from the
// file and from memory; the second stream is printed only where it differs.
//   html_tokens FILE|FOLDER ...
// A folder's files are taken recursively in name order and named relative to
// the folder; a file given on its own is named as given.
#include "site/parse/HtmlScanner.h"
#include "site/parse/TokenStrings.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Escaped(std::string_view text) {
    std::string out;
    for (const unsigned char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c >= 0x20 && c < 0x7f)
            out += static_cast<char>(c);
        else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

class Events : public IHtmlScanEvents {
public:
    explicit Events(std::string& out) : m_out(out) {}
    void ScanError(int code, std::string_view text) override {
        m_out += "event " + std::to_string(code) + " " + Escaped(text) + "\n";
    }
    void MarkXml() override { m_out += "event xml\n"; }

private:
    std::string& m_out;
};

std::string Stream(CScannerInput input) {
    std::string out;
    Events events(out);
    CTokenStrings strings;
    try {
        CHtmlScanner scanner(input, strings, events);
        TokenValue value;
        while (const int token = scanner.Next(value))
            out += std::to_string(scanner.Line()) + ":" + std::to_string(scanner.Column()) + " " +
                   std::to_string(token) + " " + Escaped(strings.Text(value)) + "\n";
    } catch (const std::exception&) {
        out += "scanner failed\n";
    }
    return out;
}

bool Print(const fs::path& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!in || !file) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    const std::string fromFile = Stream(CScannerInput(file.get()));
    const std::string held = Stream(CScannerInput(std::string_view(bytes)));
    std::printf("== %s\n%s", name.c_str(), fromFile.c_str());
    if (held != fromFile)
        std::printf("== %s held in memory\n%s", name.c_str(), held.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE|FOLDER ...\n", argv[0]);
        return 2;
    }
    bool read = true;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg = argv[i];
        if (!fs::is_directory(arg)) {
            read &= Print(arg, arg.string());
            continue;
        }
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(arg))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
            read &= Print(file, file.lexically_relative(arg).string());
    }
    return read ? 0 : 1;
}
