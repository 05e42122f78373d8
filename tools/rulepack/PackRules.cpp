// Packs rule files into the rule update file the program reads at start-up:
// the magic "MRUL ROT13", a zero byte, one unused byte, then a zlib stream of
// one rule document, <ruleset version="V">, holding each file's <rules>.
//   pack_rules OUTPUT VERSION FILE.rules.xml...
// A file that is not well-formed, or whose root is not <rules>, fails.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool AppendRules(const char* path, std::string& document) {
    // XML_PARSE_NONET stops the parser from fetching anything over the network while reading a
    // rule file.
    xmlDoc* doc = xmlReadFile(path, nullptr, XML_PARSE_NONET);
    if (!doc) {
        std::fprintf(stderr, "pack_rules: %s is not well-formed\n", path);
        return false;
    }
    xmlNode* root = xmlDocGetRootElement(doc);
    bool ok = root && xmlStrcmp(root->name, BAD_CAST "rules") == 0;
    if (ok) {
        xmlBuffer* buffer = xmlBufferCreate();
        // Only the root element is dumped, with no XML declaration or indenting, so it can sit
        // inside the <ruleset> element.
        ok = buffer && xmlNodeDump(buffer, doc, root, 0, 0) >= 0;
        if (ok)
            document.append(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                            static_cast<std::size_t>(xmlBufferLength(buffer)));
        xmlBufferFree(buffer);
    } else {
        std::fprintf(stderr, "pack_rules: the root of %s is not <rules>\n", path);
    }
    xmlFreeDoc(doc);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pack_rules OUTPUT VERSION FILE.rules.xml...\n");
        return 2;
    }
    const std::string version = argv[2];
    // The version is pasted into a double-quoted attribute unescaped, so a quote, < or & in it is
    // refused.
    for (char c : version)
        if (c == '"' || c == '<' || c == '&') {
            std::fprintf(stderr, "pack_rules: bad version %s\n", argv[2]);
            return 2;
        }
    std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ruleset version=\"" + version + "\">\n";
    // Files are appended in argument order, and the first bad one ends the run before anything is
    // written. With no files the result is an empty <ruleset>.
    for (int i = 3; i < argc; ++i) {
        if (!AppendRules(argv[i], document))
            return 1;
        document += '\n';
    }
    document += "</ruleset>\n";

    // compressBound gives the largest size compress2 can produce. packedSize goes in as that
    // capacity and comes back as the number of bytes actually used.
    std::vector<unsigned char> packed(compressBound(static_cast<uLong>(document.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    if (compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(document.data()),
                  static_cast<uLong>(document.size()), Z_BEST_COMPRESSION) != Z_OK) {
        std::fprintf(stderr, "pack_rules: compression failed\n");
        return 1;
    }
    // Writing to OUTPUT.tmp and renaming it afterwards means OUTPUT is replaced only by a fully
    // written file. The braces close the stream before the rename.
    const std::string temporary = std::string(argv[1]) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        // Twelve bytes: the ten magic characters, the zero byte and the unused byte.
        const char header[12] = {'M', 'R', 'U', 'L', ' ', 'R', 'O', 'T', '1', '3', '\0', '\0'};
        out.write(header, sizeof header);
        out.write(reinterpret_cast<const char*>(packed.data()),
                  static_cast<std::streamsize>(packedSize));
        if (!out) {
            std::fprintf(stderr, "pack_rules: cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "pack_rules: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
