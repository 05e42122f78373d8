// Writes a synthetic site for the crawl benchmark: PAGES pages in a folder
// tree (index.htm, then a<x>/b<y>/p<i>.htm with 50 pages a folder and 20
// folders a branch), each about 3 KB of text with LINKS relative links. The
// first links of page i go to pages LINKS*i+1 ... (a tree that reaches every
// page); the rest go to pages picked by a fixed pseudo-random sequence, so
// runs are repeatable.
//   bench_crawl_site FOLDER PAGES [LINKS]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Folder(long page) {
    if (page == 0)
        return "";
    return "a" + std::to_string(page / 1000) + "/b" + std::to_string(page / 50 % 20) + "/";
}

std::string Path(long page) {
    return page == 0 ? "index.htm" : Folder(page) + "p" + std::to_string(page) + ".htm";
}

// The href from page from to page to: up to the root, then down.
std::string Href(long from, long to) { return (from == 0 ? "" : "../../") + Path(to); }

const char* const kWords[] = {"site",    "map",      "page",    "link",  "crawl",
                              "folder",  "report",   "check",   "title", "server",
                              "content", "document", "archive", "index", "news",
                              "product", "service",  "contact", "about", "help"};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FOLDER PAGES [LINKS]\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    const long pages = std::atol(argv[2]);
    const long links = argc > 3 ? std::atol(argv[3]) : 10;
    if (pages < 1 || links < 1) {
        std::fprintf(stderr, "PAGES and LINKS must be positive\n");
        return 2;
    }
    uint32_t random = 12345;
    for (long page = 0; page < pages; ++page) {
        const fs::path file = root / Path(page);
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n<html><head><title>Page "
            << page << "</title>\n<meta name=\"description\" content=\"Synthetic page " << page
            << "\"></head>\n<body>\n<h1>Page " << page << "</h1>\n";
        for (int paragraph = 0; paragraph < 6; ++paragraph) {
            out << "<p>";
            for (int word = 0; word < 70; ++word) {
                random = random * 1103515245u + 12345u;
                out << kWords[(random >> 16) % (sizeof kWords / sizeof *kWords)] << ' ';
            }
            out << "</p>\n";
        }
        out << "<ul>\n";
        for (long n = 0; n < links; ++n) {
            long target = links * page + 1 + n;
            if (target >= pages) {
                random = random * 1103515245u + 12345u;
                target = static_cast<long>((random >> 8) % static_cast<uint32_t>(pages));
            }
            out << "<li><a href=\"" << Href(page, target) << "\">Page " << target << "</a></li>\n";
        }
        out << "</ul>\n</body></html>\n";
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
    }
    std::printf("%ld pages with %ld links each in %s\n", pages, links, root.c_str());
    return 0;
}
