#pragma once
// How the XML document service reads documents: one parser setup for
// documents, stylesheets and what stylesheets import or read.
#include <cstddef>
#include <cstdint>
#include <libxml/parser.h>
#include <optional>
#include <string>
#include <string_view>

// No network; internal entities expanded. libxml2 limits only the text an
// expansion produces, so ParseXml also caps the number of entity references
// it resolves (kMaxEntityReferences). External DTDs and entities are never
// read: InitXmlParser's entity loader refuses every one of them, so
// documents are parsed from memory only.
constexpr int kXmlParseOptions = XML_PARSE_NONET | XML_PARSE_NOENT;

// The entity references one parse may resolve, those inside expansions
// included: this many plus one for every three bytes of the document ("&a;"
// is the shortest reference), so that a document's own references always
// fit. A document that needs more is refused: nested declarations that
// resolve to little or no text (references to undeclared entities) would
// otherwise keep the parser busy for minutes.
constexpr std::size_t kMaxEntityReferences = 20000;

// Once per process, from InitXmlLibrary.
void InitXmlParser();

// Routes libxml2's and libxslt's own messages to the log (parse category).
void LogXmlMessage(void* context, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The first error the parser met.
struct XmlParseError {
    int code = 0; // libxml2's error number
    int line = 0;
    std::string reason;
};

// Parses bytes as a document whose URL is url (may be empty). On failure
// (not well-formed, namespace errors included, too many entity references)
// returns null and fills error.
// dict: the dictionary names go into (libxslt shares its own), or null.
xmlDoc* ParseXml(std::string_view bytes, const std::string& url, XmlParseError& error,
                 xmlDict* dict = nullptr);

// The parse-error description of the service: "reason\nline text\nurl line N\n",
// the line's text cut from bytes.
std::string DescribeParseError(const XmlParseError& error, std::string_view bytes,
                               const std::string& url);

// The whole of a regular file, or nothing with code set to the
// Win32-compatible reason.
std::optional<std::string> ReadWholeFile(const std::string& path, uint32_t& code);
