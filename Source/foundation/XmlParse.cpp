#include "foundation/XmlParse.h"

#include "foundation/Log.h"
#include "foundation/Utf8.h"
#include "platform/SystemError.h"

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <libxml/SAX2.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The faulty line is shown in a message box: at most this many bytes.
constexpr std::size_t kMaxLineText = 200;

// What one parse keeps beside libxml2's context (its _private).
struct ParseState {
    XmlParseError& error;
    std::size_t maxReferences;
    std::size_t references = 0;

    bool RefusedReferences() const { return references > maxReferences; }
};

ParseState& StateOf(void* parserContext) {
    return *static_cast<ParseState*>(static_cast<xmlParserCtxt*>(parserContext)->_private);
}

void RecordFirstError(void* parserContext, xmlError* error) {
    XmlParseError& first = StateOf(parserContext).error;
    if (first.code != 0 || error->level < XML_ERR_ERROR)
        return;
    first.code = error->code;
    first.line = error->line;
    first.reason = error->message ? error->message : "";
}

// libxml2 asks here for every reference to a declared entity, in the
// document and inside the entities it expands; counting them bounds the
// work of an expansion whatever text it yields.
xmlEntity* GetEntityCounted(void* parserContext, const xmlChar* name) {
    auto* parser = static_cast<xmlParserCtxt*>(parserContext);
    ParseState& state = StateOf(parserContext);
    if (++state.references <= state.maxReferences)
        return xmlSAX2GetEntity(parserContext, name);
    // What ends the parse is reported, not an error met on the way.
    state.error.code = XML_ERR_ENTITY_LOOP;
    state.error.line = xmlSAX2GetLineNumber(parserContext);
    state.error.reason = "The document expands too many entity references.";
    // Also ends the expansion under way: every loop of the parser checks it.
    xmlStopParser(parser);
    return nullptr;
}

// Nothing a document names is ever fetched: no external DTD, no external
// entity, local or remote. Documents themselves are read from memory.
xmlParserInput* RefuseExternalEntity(const char* url, const char* /*id*/,
                                     xmlParserCtxt* /*parser*/) {
    g_theLog.Printf(LOG_PARSE, "External entity not loaded: %s\n", url ? url : "");
    return nullptr;
}

// The text of line (1-based) in bytes, fit for a message.
std::string LineText(std::string_view bytes, int line) {
    if (line < 1)
        return {};
    std::size_t start = 0;
    for (int n = 1; n < line; ++n) {
        start = bytes.find('\n', start);
        if (start == std::string_view::npos)
            return {};
        ++start;
    }
    std::size_t end = bytes.find_first_of("\r\n", start);
    std::string_view text = bytes.substr(start, end == std::string_view::npos ? end : end - start);
    text = Utf8Prefix(text, kMaxLineText);
    const bool utf8 = IsValidUtf8(text);
    std::string shown;
    shown.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool shownAsIs =
            byte == '\t' || (byte >= 0x20 && byte != 0x7F && (utf8 || byte < 0x80));
        shown += shownAsIs ? c : '?';
    }
    return shown;
}

} // namespace

void LogXmlMessage(void* /*context*/, const char* format, ...) {
    if (!g_theLog.IsEnabled(LOG_PARSE))
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_theLog.Printf(LOG_PARSE, "%s", text);
}

void InitXmlParser() {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseExternalEntity);
    // libxml2 keeps its message handler per thread: this thread's and the
    // one every later thread starts with.
    xmlSetGenericErrorFunc(nullptr, LogXmlMessage);
    xmlThrDefSetGenericErrorFunc(nullptr, LogXmlMessage);
}

xmlDoc* ParseXml(std::string_view bytes, const std::string& url, XmlParseError& error,
                 xmlDict* dict) {
    error = {};
    if (bytes.size() > INT_MAX) {
        error.code = XML_ERR_NO_MEMORY;
        error.reason = "The document is too large.";
        return nullptr;
    }
    xmlParserCtxt* parser = xmlNewParserCtxt();
    if (!parser) {
        error.code = XML_ERR_NO_MEMORY;
        error.reason = "Out of memory.";
        return nullptr;
    }
    if (dict) {
        xmlDictFree(parser->dict);
        parser->dict = dict;
        xmlDictReference(dict);
    }
    // Errors go to this parse alone, never to a process-wide handler.
    ParseState state{error, kMaxEntityReferences + bytes.size() / 3};
    parser->_private = &state;
    parser->sax->serror = RecordFirstError;
    parser->sax->getEntity = GetEntityCounted;
    xmlDoc* doc =
        xmlCtxtReadMemory(parser, bytes.empty() ? "" : bytes.data(), static_cast<int>(bytes.size()),
                          url.empty() ? nullptr : url.c_str(), nullptr,
                          kXmlParseOptions | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool ok = doc && parser->wellFormed && parser->nsWellFormed && !state.RefusedReferences();
    xmlFreeParserCtxt(parser);
    if (ok)
        return doc;
    xmlFreeDoc(doc);
    if (error.code == 0) {
        error.code = XML_ERR_INTERNAL_ERROR;
        error.reason = "The document could not be read.";
    }
    return nullptr;
}

std::string DescribeParseError(const XmlParseError& error, std::string_view bytes,
                               const std::string& url) {
    std::string reason = error.reason;
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
        reason.pop_back();
    return reason + "\n" + LineText(bytes, error.line) + "\n" + url + " line " +
           std::to_string(error.line) + "\n";
}

std::optional<std::string> ReadWholeFile(const std::string& path, uint32_t& code) {
    code = 0;
    // Non-blocking, so that naming a FIFO cannot stall us before the check
    // below turns away everything that is not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        code = sys::Win32CodeFromErrno(errno);
        return std::nullopt;
    }
    std::string bytes;
    bool failed = true;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        code = sys::Win32CodeFromErrno(errno);
    } else if (!S_ISREG(info.st_mode)) {
        code = sys::kAccessDenied; // folders, devices and pipes: never endless reads
    } else {
        failed = false;
        // One spare byte: a file that grew is seen without a second pass.
        bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
        std::size_t used = 0;
        for (;;) {
            if (used == bytes.size())
                bytes.resize(bytes.size() * 2);
            const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
            if (got == 0)
                break;
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                code = sys::Win32CodeFromErrno(errno);
                failed = true;
                break;
            }
            used += static_cast<std::size_t>(got);
        }
        bytes.resize(used);
    }
    ::close(fd);
    if (failed)
        return std::nullopt;
    return bytes;
}
